#include "config/settings.h"

#include <cstring>

settings g_settings;

namespace {
const char kFileName[] = "x7r_ghost.ini";
const char kSectionCsv[] = "CSV";
const char kSectionOption[] = "OPTION";
// Text keys are read into 255 bytes: at most 254 characters and the terminating zero.
const DWORD kTextReadSize = 255;

// The system's entries of the tables. Each calls its import when it is called, never through
// an address taken at load, so a host that answers one of the module's imports sees every call.
DWORD WINAPI system_get_string(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out,
                               DWORD size, LPCSTR file) {
  return GetPrivateProfileStringA(section, key, default_text, out, size, file);
}
UINT WINAPI system_get_int(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  return GetPrivateProfileIntA(section, key, default_value, file);
}
BOOL WINAPI system_write_string(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  return WritePrivateProfileStringA(section, key, value, file);
}
DWORD WINAPI system_module_file_name(HMODULE module, LPSTR name, DWORD size) {
  return GetModuleFileNameA(module, name, size);
}

profile_calls system_profile_calls() {
  profile_calls calls;
  calls.get_string = system_get_string;
  calls.get_int = system_get_int;
  calls.write_string = system_write_string;
  return calls;
}

profile_calls g_profile = system_profile_calls();

// A text key into out (kTextReadSize bytes). out is emptied first: a read that fails without
// touching it leaves the default, never what it held before.
void read_text(const char *section, const char *key, char *out) {
  out[0] = '\0';
  g_profile.get_string(section, key, "", out, kTextReadSize, g_settings.file_path);
}

int32_t read_int(const char *key, int32_t default_value) {
  return static_cast<int32_t>(
      g_profile.get_int(kSectionOption, key, default_value, g_settings.file_path));
}

int32_t write_text(const char *section, const char *key, const char *value) {
  return g_profile.write_string(section, key, value, g_settings.file_path) ? 1 : 0;
}

int32_t write_int(const char *key, int32_t value) {
  char text[16];
  wsprintfA(text, "%d", value);
  return write_text(kSectionOption, key, text);
}
}  // namespace

profile_calls settings_get_profile_calls() { return g_profile; }

void settings_set_profile_calls(const profile_calls *calls) {
  const profile_calls system = system_profile_calls();
  g_profile = calls ? *calls : system;
  if (!g_profile.get_string) g_profile.get_string = system.get_string;
  if (!g_profile.get_int) g_profile.get_int = system.get_int;
  if (!g_profile.write_string) g_profile.write_string = system.write_string;
}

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

namespace {
settings_attach_calls system_attach_calls() {
  settings_attach_calls calls;
  calls.module_file_name = system_module_file_name;
  return calls;
}

settings_attach_calls g_attach = system_attach_calls();
}  // namespace

settings_attach_calls settings_get_attach_calls() { return g_attach; }

void settings_set_attach_calls(const settings_attach_calls *calls) {
  const settings_attach_calls system = system_attach_calls();
  g_attach = calls ? *calls : system;
  if (!g_attach.module_file_name) g_attach.module_file_name = system.module_file_name;
}

int32_t build_settings_path(const char *module_name, lead_byte_test is_lead, char *out) {
  char folder[MAX_PATH];
  // cppcheck-suppress lstrcpynACalled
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
  if (g_attach.module_file_name(instance, name, MAX_PATH - 1) == 0) name[0] = '\0';
  name[MAX_PATH - 1] = '\0';
  build_settings_path(name, IsDBCSLeadByte, g_settings.file_path);
  load_settings();
}

void load_settings() {
  if (!g_settings.file_path[0]) {
    g_settings.path[0] = '\0';
    g_settings.start_score = 501;
    g_settings.name[0] = '\0';
    g_settings.random = 0;
    g_settings.hidden = 0;
    g_settings.first = 1;
    return;
  }
  read_text(kSectionCsv, "path", g_settings.path);
  g_settings.start_score = read_int("start_score", 501);
  read_text(kSectionOption, "name", g_settings.name);
  g_settings.random = read_int("random", 0);
  g_settings.hidden = read_int("hidden", 0);
  g_settings.first = read_int("first", 1);
}

int32_t save_settings() {
  if (!g_settings.file_path[0]) return 0;
  // Every key is written even after a failed one: each write stands on its own.
  int32_t written = write_text(kSectionCsv, "path", g_settings.path);
  written &= write_int("start_score", g_settings.start_score);
  written &= write_text(kSectionOption, "name", g_settings.name);
  written &= write_int("random", g_settings.random);
  written &= write_int("hidden", g_settings.hidden);
  written &= write_int("first", g_settings.first);
  return written;
}
