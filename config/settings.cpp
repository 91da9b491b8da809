#include "config/settings.h"

#include <cstring>

settings g_settings;

namespace {
const char kFileName[] = "x7r_ghost.ini";
const char kSectionCsv[] = "CSV";
const char kSectionOption[] = "OPTION";
// Text keys are read into 255 bytes: at most 254 characters and the terminating zero.
const DWORD kTextReadSize = 255;

void write_int(const char *key, int32_t value) {
  char text[16];
  wsprintfA(text, "%d", value);
  WritePrivateProfileStringA(kSectionOption, key, text, g_settings.file_path);
}
}  // namespace

int32_t cut_to_folder(char *name, lead_byte_test is_lead) {
  char *cut = nullptr;
  char *p = name;
  while (*p) {
    if (is_lead(static_cast<BYTE>(*p))) {
      // The trail byte is never examined; a lead byte at the very end ends the walk.
      if (p[1] == '\0') break;
      p += 2;
      continue;
    }
    if (*p == '\\' || *p == '/') cut = p;
    ++p;
  }
  if (!cut) {
    name[0] = '\0';
    return 0;
  }
  *cut = '\0';
  return 1;
}

module_file_name_fn settings_module_file_name = GetModuleFileNameA;

int32_t build_settings_path(const char *module_name, lead_byte_test is_lead, char *out) {
  char folder[MAX_PATH];
  lstrcpynA(folder, module_name, sizeof folder);
  // A name without any folder (no separator; also the empty name that stands for a failed
  // look-up) names no place beside the module: the file would land in the current folder or
  // at the root of the current drive.
  if (!cut_to_folder(folder, is_lead)) {
    out[0] = '\0';
    return 0;
  }
  // A path that does not fit is never cut: a cut path would name some other file.
  size_t needed = std::strlen(folder) + 1 + std::strlen(kFileName) + 1;
  if (needed > SETTINGS_PATH_SIZE) {
    out[0] = '\0';
    return 0;
  }
  wsprintfA(out, "%s\\%s", folder, kFileName);
  return 1;
}

void settings_attach(HINSTANCE instance) {
  g_settings.instance = instance;
  char name[MAX_PATH];
  name[0] = '\0';
  // 259 offered of the 260 bytes; the last byte is zeroed too, since a name that fills the
  // buffer comes back without a terminating zero on some systems.
  // A failed look-up leaves no usable name, whatever the buffer holds: no settings file.
  if (settings_module_file_name(instance, name, MAX_PATH - 1) == 0) name[0] = '\0';
  name[MAX_PATH - 1] = '\0';
  build_settings_path(name, IsDBCSLeadByte, g_settings.file_path);
  load_settings();
}

void load_settings() {
  const char *file = g_settings.file_path;
  if (!file[0]) {
    g_settings.path[0] = '\0';
    g_settings.start_score = 501;
    g_settings.name[0] = '\0';
    g_settings.random = 0;
    g_settings.hidden = 0;
    g_settings.first = 1;
    return;
  }
  GetPrivateProfileStringA(kSectionCsv, "path", "", g_settings.path, kTextReadSize, file);
  g_settings.start_score =
      static_cast<int32_t>(GetPrivateProfileIntA(kSectionOption, "start_score", 501, file));
  GetPrivateProfileStringA(kSectionOption, "name", "", g_settings.name, kTextReadSize, file);
  g_settings.random = static_cast<int32_t>(GetPrivateProfileIntA(kSectionOption, "random", 0, file));
  g_settings.hidden = static_cast<int32_t>(GetPrivateProfileIntA(kSectionOption, "hidden", 0, file));
  g_settings.first = static_cast<int32_t>(GetPrivateProfileIntA(kSectionOption, "first", 1, file));
}

void save_settings() {
  if (!g_settings.file_path[0]) return;
  WritePrivateProfileStringA(kSectionCsv, "path", g_settings.path, g_settings.file_path);
  write_int("start_score", g_settings.start_score);
  WritePrivateProfileStringA(kSectionOption, "name", g_settings.name, g_settings.file_path);
  write_int("random", g_settings.random);
  write_int("hidden", g_settings.hidden);
  write_int("first", g_settings.first);
}
