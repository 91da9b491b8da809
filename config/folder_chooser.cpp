#include "config/folder_chooser.h"

#include <commctrl.h>
#include <shlobj.h>

namespace {
const char kStartProperty[] = "x7r_chooser_start";
const UINT_PTR kStartTimer = 0x7872;
const int kStartTries = 40;  // every quarter of a second, ten seconds in all

struct chooser_start {
  const char *folder;
  int tries;
};

// 1 while the chooser's tree has no item selected: nothing the user did can be undone by
// selecting the start folder.
int tree_has_no_selection(HWND chooser) {
  HWND tree = FindWindowExA(chooser, nullptr, "SysTreeView32", nullptr);
  return tree && !SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
}

// A chooser still filling its tree may pass over the first request to select a folder; it is
// asked again while nothing is selected, a limited number of times.
void CALLBACK select_start_again(HWND chooser, UINT /*message*/, UINT_PTR timer,
                                 DWORD /*time*/) {
  chooser_start *start = static_cast<chooser_start *>(GetPropA(chooser, kStartProperty));
  if (!start || ++start->tries > kStartTries || !tree_has_no_selection(chooser)) {
    KillTimer(chooser, timer);
    RemovePropA(chooser, kStartProperty);
    return;
  }
  SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start->folder));
}

int CALLBACK select_start(HWND chooser, UINT message, LPARAM /*item*/, LPARAM data) {
  if (message != BFFM_INITIALIZED) return 0;
  chooser_start *start = reinterpret_cast<chooser_start *>(data);
  SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start->folder));
  if (tree_has_no_selection(chooser) && SetPropA(chooser, kStartProperty, start))
    SetTimer(chooser, kStartTimer, 250, select_start_again);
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
  chooser_start start_state = {start, 0};
  if (start && start[0]) {
    info.lpfn = select_start;
    info.lParam = reinterpret_cast<LPARAM>(&start_state);
  }
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  if (!item) return 0;
  // A chosen item without a file-system path leaves the caller's buffer as it was.
  char chosen[MAX_PATH];
  chosen[0] = '\0';
  BOOL ok = SHGetPathFromIDListA(item, chosen);
  CoTaskMemFree(item);
  if (!ok || !chosen[0]) return 0;
  // cppcheck-suppress lstrcpynACalled
  lstrcpynA(path, chosen, MAX_PATH);
  return 1;
}
