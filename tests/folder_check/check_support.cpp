#include "check_support.h"

#include "support/support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {
std::vector<std::string> g_folders;
}  // namespace

std::string make_temp_folder(const std::string &leaf) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string path = std::string(temp) + leaf + "_" + std::to_string(GetCurrentProcessId());
  support_remove_tree(path);
  EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
  g_folders.push_back(path);
  return path;
}

void remove_temp_folders() {
  for (const std::string &f : g_folders) support_remove_tree(f);
  g_folders.clear();
}

void write_bytes(const std::string &path, const std::string &bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f) << path;
  DWORD wrote = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(f);
  ASSERT_EQ(bytes.size(), wrote) << path;
}

std::string program_folder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p(path, n < sizeof path ? n : 0);
  size_t cut = p.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : p.substr(0, cut);
}

std::string fixture_folder() { return program_folder() + "\\check_fixtures"; }

program_run run_check_program(const std::vector<std::string> &args) {
  std::string command = "\"" + program_folder() + "\\x7r_ghost_check.exe\"";
  for (const std::string &a : args) command += " \"" + a + "\"";
  support_run run = support_run_program(command, "");
  if (!run.started) {
    ADD_FAILURE() << "cannot start " << command;
    return program_run{-1, "", ""};
  }
  return program_run{static_cast<int>(run.code), run.out, run.err};
}

std::vector<std::string> listed_csv_files(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE h = FindFirstFileA((folder + "\\*.csv").c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = entry.cFileName;
    bool csv = name.size() >= 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".csv") == 0;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && csv) names.push_back(name);
  } while (FindNextFileA(h, &entry));
  FindClose(h);
  return names;
}

std::string read_all(const std::string &path) { return read_file(path); }
