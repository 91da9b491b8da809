// The shell's folder chooser as the setup dialog's Browse button opens it; the folder check
// opens the same one when it is started from Explorer.
#pragma once
#include <windows.h>

#include <cstdint>

// Runs the chooser. 1 with the chosen folder in path (MAX_PATH bytes), 0 when the user
// cancelled (path untouched).
int32_t browse_folder(HWND owner, const char *title, char *path);

// The same, with start (a folder; null or empty for none) selected when the chooser opens.
int32_t browse_folder_at(HWND owner, const char *title, const char *start, char *path);
