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

// Attach step: stores the instance handle, builds the settings-file path beside the module and
// loads the settings.
void settings_attach(HINSTANCE instance);
void load_settings();
void save_settings();
