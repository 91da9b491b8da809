// The module-wide settings, loaded at module attach and saved on "Game On".
#pragma once
#include <windows.h>

#include <cstdint>

enum { SETTINGS_PATH_SIZE = 256, SETTINGS_FOLDER_SIZE = MAX_PATH, SETTINGS_NAME_SIZE = 256 };

struct settings {
  HINSTANCE instance;
  char file_path[SETTINGS_PATH_SIZE];  // empty when no settings file can be named
  char path[SETTINGS_FOLDER_SIZE];     // CSV folder
  int32_t start_score;
  char name[SETTINGS_NAME_SIZE];
  int32_t random;
  int32_t hidden;
  int32_t first;  // ghost slot index: 0 = the ghost throws first
};

extern settings g_settings;

// The attach step's platform call, with the shape of the system function it stands for. By
// default it is that function. A result of 0 is a failure.
struct settings_attach_calls {
  DWORD(WINAPI *module_file_name)(HMODULE module, LPSTR name, DWORD size);  // GetModuleFileNameA
};

// The table in use.
settings_attach_calls settings_get_attach_calls();
// Uses calls from now on; null puts the system's function back. A null entry in calls stands
// for the system's function too.
void settings_set_attach_calls(const settings_attach_calls *calls);

// The private-profile calls of the store, each with the shape of the system function it stands
// for. By default they are those functions.
struct profile_calls {
  DWORD(WINAPI *get_string)(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out,
                            DWORD size, LPCSTR file);                 // GetPrivateProfileStringA
  UINT(WINAPI *get_int)(LPCSTR section, LPCSTR key, INT default_value,
                        LPCSTR file);                                 // GetPrivateProfileIntA
  BOOL(WINAPI *write_string)(LPCSTR section, LPCSTR key, LPCSTR value,
                             LPCSTR file);                            // WritePrivateProfileStringA
};

// The table in use.
profile_calls settings_get_profile_calls();
// Uses calls from now on; null puts the system's functions back. A null entry in calls stands
// for the system's function too.
void settings_set_profile_calls(const profile_calls *calls);

// Attach step: stores the instance handle, builds the settings-file path beside the module and
// loads the settings.
void settings_attach(HINSTANCE instance);
// Reads the six keys; with an empty settings-file path every value takes its default.
void load_settings();
// Writes the six keys in their fixed order, each whatever became of the one before; with an
// empty settings-file path writes nothing. 1 when all six writes succeeded, 0 when any failed
// or nothing was written. "Game On" does not look at it: a failed save is not reported.
int32_t save_settings();

// Tells whether a byte leads a double-byte character (IsDBCSLeadByte has this shape).
typedef BOOL(WINAPI *lead_byte_test)(BYTE byte);

// Cuts a module file name in place at its last separator (backslash or slash), stepping over
// double-byte characters as is_lead reports them, so a trail byte that happens to be 0x5C is
// never taken for a separator. Returns 1 when it cut at a separator; a name without one
// becomes empty and the result is 0.
int32_t cut_to_folder(char *name, lead_byte_test is_lead);

// Builds "<folder>\x7r_ghost.ini" from a module file name into out (SETTINGS_PATH_SIZE bytes).
// Returns 1 when it fits; when the folder is too long for the path, or the name holds no
// folder at all (no separator, or empty), out is left empty (no settings file) and the result
// is 0.
int32_t build_settings_path(const char *module_name, lead_byte_test is_lead, char *out);
