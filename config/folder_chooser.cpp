#include "config/folder_chooser.h"

#include <shlobj.h>

namespace {
// Selects the start folder once the chooser's tree is filled.
int CALLBACK select_start(HWND chooser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}
}  // namespace

int32_t browse_folder(HWND owner, const char *title, char *path) {
  return browse_folder_at(owner, title, nullptr, path);
}

int32_t browse_folder_at(HWND owner, const char *title, const char *start, char *path) {
  char display_name[MAX_PATH];
  display_name[0] = '\0';
  BROWSEINFOA info;
  ZeroMemory(&info, sizeof info);
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = display_name;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  if (start && start[0]) {
    info.lpfn = select_start;
    info.lParam = reinterpret_cast<LPARAM>(start);
  }
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  if (!item) return 0;
  // A chosen item without a file-system path leaves the caller's buffer as it was.
  char chosen[MAX_PATH];
  chosen[0] = '\0';
  BOOL ok = SHGetPathFromIDListA(item, chosen);
  CoTaskMemFree(item);
  if (!ok || !chosen[0]) return 0;
  lstrcpynA(path, chosen, MAX_PATH);
  return 1;
}
