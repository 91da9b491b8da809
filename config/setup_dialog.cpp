#include "config/setup_dialog.h"

#include <shlobj.h>

#include "config/folder_chooser.h"
#include "config/settings.h"
#include "config/text_set.h"
#include "records/match_number.h"
#include "records/match_folder.h"
#include "records/record_library.h"

namespace {
// Calls the import when it is called, never through an address taken at load.
int WINAPI system_message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

setup_dialog_calls system_dialog_calls() {
  setup_dialog_calls calls;
  calls.message_box = system_message_box;
  return calls;
}

setup_dialog_calls g_dialog_calls = system_dialog_calls();

char g_string_buffer[RESOURCE_STRING_SIZE];

const char kMessageCaption[] = "x7r_ghost";
// Read limits count the terminating zero.
const WPARAM kFolderLimit = 259;
const WPARAM kTextLimit = 255;

LRESULT item_message(HWND dialog, int id, UINT message, WPARAM wp, LPARAM lp) {
  return SendDlgItemMessageA(dialog, id, message, wp, lp);
}

plugin_context *context_of_dialog(HWND dialog) {
  return reinterpret_cast<plugin_context *>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Reads the start-score list's text, parses it and refills the player list for that number.
void refill_players_from_selection(HWND dialog, const plugin_context *ctx) {
  char work[MAX_PATH];
  work[0] = '\0';
  item_message(dialog, IDC_START_SCORE, WM_GETTEXT, kTextLimit, reinterpret_cast<LPARAM>(work));
  fill_player_list(dialog, ctx, match_number_from_text(work));
}

void show_message(HWND dialog, UINT id) {
  g_dialog_calls.message_box(dialog, load_resource_string(id), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

void open_dialog(HWND dialog, plugin_context *ctx) {
  char work[MAX_PATH];
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
  if (g_settings.path[0]) {
    item_message(dialog, IDC_CSV_PATH, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_settings.path));
    scan_match_folder(g_settings.path, ctx);
    fill_start_score_list(dialog, ctx);
  }
  wsprintfA(work, "%d", g_settings.start_score);
  LRESULT found = item_message(dialog, IDC_START_SCORE, CB_FINDSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(work));
  item_message(dialog, IDC_START_SCORE, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  fill_player_list(dialog, ctx, g_settings.start_score);
  found = item_message(dialog, IDC_PLAYER, CB_FINDSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(g_settings.name));
  item_message(dialog, IDC_PLAYER, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  if (g_settings.random == 1) CheckDlgButton(dialog, IDC_RANDOM, BST_CHECKED);
  if (g_settings.hidden == 1) CheckDlgButton(dialog, IDC_HIDDEN, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, IDC_RANDOM, 0);
  if (g_settings.first == 0) CheckDlgButton(dialog, IDC_FIRST, BST_CHECKED);

  RECT parent_rect;
  RECT dialog_rect;
  HWND parent = GetParent(dialog);
  if (parent && GetWindowRect(parent, &parent_rect) && GetWindowRect(dialog, &dialog_rect)) {
    int32_t x = 0;
    int32_t y = 0;
    centred_position(&parent_rect, &dialog_rect, &x, &y);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

void browse(HWND dialog, plugin_context *ctx) {
  char work[MAX_PATH];
  work[0] = '\0';
  if (!browse_folder(dialog, load_resource_string(IDS_SELECT_FOLDER), work)) return;
  item_message(dialog, IDC_CSV_PATH, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(work));
  scan_match_folder(work, ctx);
  fill_start_score_list(dialog, ctx);
  refill_players_from_selection(dialog, ctx);
}
}  // namespace

setup_dialog_calls setup_get_dialog_calls() { return g_dialog_calls; }

void setup_set_dialog_calls(const setup_dialog_calls *calls) {
  const setup_dialog_calls system = system_dialog_calls();
  g_dialog_calls = calls ? *calls : system;
  if (!g_dialog_calls.message_box) g_dialog_calls.message_box = system.message_box;
}

const char *load_resource_string(UINT id) {
  g_string_buffer[0] = '\0';
  LoadStringA(g_settings.instance, id, g_string_buffer, RESOURCE_STRING_SIZE - 1);
  return g_string_buffer;
}

void fill_start_score_list(HWND dialog, const plugin_context *ctx) {
  item_message(dialog, IDC_START_SCORE, CB_RESETCONTENT, 0, 0);
  const int32_t count = ctx->records ? ctx->record_count : 0;
  score_set seen;
  const int32_t have_set = count > 0 && score_set_init(&seen, count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t score = ctx->records[i].start_score;
    // A start score handled before in this fill cannot add an item.
    if (have_set && !score_set_add(&seen, score)) continue;
    char text[16];
    wsprintfA(text, "%d", score);
    if (item_message(dialog, IDC_START_SCORE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(text)) != CB_ERR)
      continue;
    item_message(dialog, IDC_START_SCORE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  if (have_set) score_set_free(&seen);
  item_message(dialog, IDC_START_SCORE, CB_SETCURSEL, 0, 0);
}

int32_t player_list_has(HWND dialog, const char *name) {
  LRESULT found = item_message(dialog, IDC_PLAYER, CB_FINDSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(name));
  while (found != CB_ERR) {
    char item[MAX_PATH];
    item[0] = '\0';
    LRESULT len = item_message(dialog, IDC_PLAYER, CB_GETLBTEXTLEN, static_cast<WPARAM>(found), 0);
    // An item too long for the buffer cannot equal a name, which is shorter.
    if (len >= 0 && len < static_cast<LRESULT>(sizeof item)) {
      item_message(dialog, IDC_PLAYER, CB_GETLBTEXT, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(item));
      if (lstrcmpA(item, name) == 0) return 1;
    }
    LRESULT next = item_message(dialog, IDC_PLAYER, CB_FINDSTRING, static_cast<WPARAM>(found),
                                reinterpret_cast<LPARAM>(name));
    // No further hit, or the search came round to the top again: searched through.
    if (next == CB_ERR || next <= found) return 0;
    found = next;
  }
  return 0;
}

void fill_player_list(HWND dialog, const plugin_context *ctx, int32_t start_score) {
  item_message(dialog, IDC_PLAYER, CB_RESETCONTENT, 0, 0);
  const int32_t count = ctx->records ? ctx->record_count : 0;
  if (count == 0) return;
  text_set seen;
  const int32_t have_set = text_set_init(&seen, count);
  for (int32_t i = 0; i < count; ++i) {
    const match_record *record = &ctx->records[i];
    if (record->start_score != start_score) continue;
    // A name handled before in this fill cannot add an item. The empty name always goes to
    // the list's own check: whether the list finds an empty text is the platform's to say.
    if (have_set && record->name[0] && !text_set_add(&seen, record->name)) continue;
    if (player_list_has(dialog, record->name)) continue;
    item_message(dialog, IDC_PLAYER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->name));
  }
  if (have_set) text_set_free(&seen);
  item_message(dialog, IDC_PLAYER, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int32_t game_on_check(HWND dialog) {
  char work[MAX_PATH];
  item_message(dialog, IDC_CSV_PATH, WM_GETTEXT, kFolderLimit,
               reinterpret_cast<LPARAM>(g_settings.path));
  if (!g_settings.path[0]) return IDS_NO_FOLDER;
  work[0] = '\0';
  item_message(dialog, IDC_START_SCORE, WM_GETTEXT, kTextLimit, reinterpret_cast<LPARAM>(work));
  if (!work[0]) return IDS_NO_START_SCORE;
  g_settings.start_score = match_number_from_text(work);
  g_settings.random = IsDlgButtonChecked(dialog, IDC_RANDOM) == BST_CHECKED ? 1 : 0;
  g_settings.hidden = IsDlgButtonChecked(dialog, IDC_HIDDEN) == BST_CHECKED ? 1 : 0;
  item_message(dialog, IDC_PLAYER, WM_GETTEXT, kTextLimit,
               reinterpret_cast<LPARAM>(g_settings.name));
  if (!g_settings.name[0] && g_settings.random == 0) return IDS_NO_PLAYER;
  g_settings.first = IsDlgButtonChecked(dialog, IDC_FIRST) == BST_CHECKED ? 0 : 1;
  // A settings file that can't be written is not reported: the choices hold for this process
  // and the game is set up all the same.
  (void)save_settings();
  return 0;
}

void centred_position(const RECT *parent, const RECT *dialog, int32_t *x, int32_t *y) {
  const int32_t parent_w = parent->right - parent->left;
  const int32_t parent_h = parent->bottom - parent->top;
  const int32_t dialog_w = dialog->right - dialog->left;
  const int32_t dialog_h = dialog->bottom - dialog->top;
  *x = parent->left + (parent_w - dialog_w) / 2;
  *y = parent->top + (parent_h - dialog_h) / 2;
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
}

INT_PTR CALLBACK setup_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      plugin_context *ctx = reinterpret_cast<plugin_context *>(lparam);
      if (!ctx) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      open_dialog(dialog, ctx);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (id == IDOK) {
        int32_t refused = game_on_check(dialog);
        if (refused)
          show_message(dialog, static_cast<UINT>(refused));
        else
          EndDialog(dialog, 1);
      } else if (id == IDCANCEL) {
        SendMessageA(dialog, WM_CLOSE, 0, 0);
      } else if (id == IDC_START_SCORE) {
        plugin_context *ctx = context_of_dialog(dialog);
        if (!ctx) {
          EndDialog(dialog, 0);
          return TRUE;
        }
        if (code == CBN_SELCHANGE) refill_players_from_selection(dialog, ctx);
      } else if (id == IDC_BROWSE) {
        plugin_context *ctx = context_of_dialog(dialog);
        if (!ctx) {
          EndDialog(dialog, 0);
          return TRUE;
        }
        browse(dialog, ctx);
      } else if (id == IDC_RANDOM) {
        EnableWindow(GetDlgItem(dialog, IDC_HIDDEN),
                     IsDlgButtonChecked(dialog, IDC_RANDOM) == BST_CHECKED);
      }
      return TRUE;
    }
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}
