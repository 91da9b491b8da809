#include "tools/hostsim/paths.h"

#include <windows.h>

std::string full_path(const std::string &path) {
  char out[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof out, out, nullptr);
  if (n == 0 || n >= sizeof out) return path;
  return out;
}

std::string folder_of(const std::string &path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

bool file_exists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool folder_exists(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string exe_folder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return ".";
  return folder_of(path);
}
