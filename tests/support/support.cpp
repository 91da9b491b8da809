#include "support.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

std::string support_temp_folder(const char *tag) {
  static unsigned counter = 0;
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  char dir[MAX_PATH];
  std::snprintf(dir, sizeof dir, "%sx7r_%s_%lu_%u", tmp, tag,
                static_cast<unsigned long>(GetCurrentProcessId()), ++counter);
  CreateDirectoryA(dir, nullptr);
  return dir;
}

void support_clear_folder(const std::string &folder) {
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      DeleteFileA((folder + "\\" + entry.cFileName).c_str());
  } while (FindNextFileA(listing, &entry));
  FindClose(listing);
}

void support_remove_tree(const std::string &folder) {
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        support_remove_tree(full);
      } else {
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(listing, &entry));
    FindClose(listing);
  }
  RemoveDirectoryA(folder.c_str());
}

std::string support_copy_file(const std::string &from, const std::string &dir) {
  CreateDirectoryA(dir.c_str(), nullptr);
  const char *base = from.c_str();
  for (const char *p = base; *p; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  std::string to = dir + "\\" + base;
  CopyFileA(from.c_str(), to.c_str(), FALSE);
  return to;
}

std::string support_exe_folder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return ".";
  std::string s(path, n);
  size_t cut = s.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : s.substr(0, cut);
}

std::string support_fixture(const std::string &relative) {
  std::string path = support_exe_folder() + "\\fixtures\\" + relative;
  for (char &c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string support_beside_exe(const char *name) { return support_exe_folder() + "\\" + name; }

std::string read_file(const std::string &path) {
  std::string out;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

void write_file(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string write_match_folder(const char *tag, const std::vector<leg> &legs) {
  std::string dir = support_temp_folder(tag);
  // A folder left by an earlier run under the same process id is emptied first.
  support_clear_folder(dir);
  for (size_t i = 0; i < legs.size(); ++i) {
    const leg &l = legs[i];
    char name[64];
    std::snprintf(name, sizeof name, "\\leg_%04u.csv", static_cast<unsigned>(i));
    std::string text = l.name.empty() ? "Match" : "Match," + l.name + ",Other";
    char body[256];
    std::snprintf(body, sizeof body, "\r\n\r\n,%d,%d\r\n1,(%d),0,0,%d\r\nD\r\n", l.start_score,
                  l.start_score, l.start_score, l.start_score);
    write_file(dir + name, text + body);
  }
  return dir;
}

std::string match_text(const std::string &player1, const std::string &player2, int start_score,
                       const std::vector<std::string> &rounds) {
  std::string text = "Match," + player1 + ",," + player2 + "\r\n\r\n," +
                     std::to_string(start_score) + "," + std::to_string(start_score) + "\r\n";
  for (const std::string &r : rounds) text += r + "\r\n";
  return text + "D\r\n";
}

int count_messages(const hostsim &h, int window, unsigned message) {
  int n = 0;
  for (const hostsim_message &m : h.messages)
    if (m.window == window && m.message == message) ++n;
  return n;
}
