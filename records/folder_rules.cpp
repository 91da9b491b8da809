#include "records/folder_rules.h"

#include <cstring>

int32_t match_pattern_fits(size_t folder_length) {
  return folder_length + sizeof MATCH_PATTERN_TAIL <= MATCH_PATH_SIZE;
}

size_t match_path_length(size_t folder_length, size_t name_length) {
  return folder_length + 1 + name_length;
}

int32_t match_path_fits(size_t folder_length, size_t name_length) {
  return match_path_length(folder_length, name_length) + 1 <= MATCH_PATH_SIZE;
}

int32_t match_long_name_is_csv(const char *name) {
  if (!name) return 0;
  const size_t length = std::strlen(name);
  if (length < 4) return 0;
  const char *tail = name + length - 4;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return tail[0] == '.' && lower(tail[1]) == 'c' && lower(tail[2]) == 's' && lower(tail[3]) == 'v';
}

int32_t match_name_lost_characters(const char *name) {
  return name && std::strchr(name, '?') ? 1 : 0;
}
