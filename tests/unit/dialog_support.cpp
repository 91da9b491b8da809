/*
 * Plays a list of user steps against the real setup dialog and records what it showed.
 * run_setup_dialog starts play through ui_run_start and then blocks in the modal DialogBoxParamA
 * call; play waits for the dialog, works through the steps and appends its findings to the same
 * dialog_script the steps came from. A step that ends the dialog has to come last, because play
 * returns there. The results are meant to be read after ui_run_finish.
 */
#include "dialog_support.h"

#include <cstdio>
#include <cstring>


namespace {
// Each wait in play gets this limit afresh, so a script with several waits may take longer in
// total.
const DWORD kWaitMs = 8000;

// One text buffer serves all three texts, so each is copied into the view before the next call
// overwrites it.
dialog_view look(HWND dialog) {
  dialog_view v;
  char text[512];
  ui_get_text(dialog, IDC_CSV_PATH, text, sizeof text);
  v.folder = text;
  v.scores = combo_items(dialog, IDC_START_SCORE);
  v.players = combo_items(dialog, IDC_PLAYER);
  v.score_selection = ui_combo_selection(dialog, IDC_START_SCORE);
  v.player_selection = ui_combo_selection(dialog, IDC_PLAYER);
  ui_combo_item(dialog, IDC_START_SCORE, v.score_selection, text, sizeof text);
  v.score_text = text;
  ui_combo_item(dialog, IDC_PLAYER, v.player_selection, text, sizeof text);
  v.player_text = text;
  v.random = ui_is_checked(dialog, IDC_RANDOM) != 0;
  v.hidden = ui_is_checked(dialog, IDC_HIDDEN) != 0;
  v.hidden_enabled = ui_is_enabled(dialog, IDC_HIDDEN) != 0;
  v.first = ui_is_checked(dialog, IDC_FIRST) != 0;
  GetWindowRect(dialog, &v.rect);
  return v;
}

struct box_parts {
  HICON icon;
  std::vector<int> buttons;
};

// Returns TRUE in every case, since FALSE would stop EnumChildWindows before the remaining
// children. Class names too long for the buffer are cut, and then match neither "Button" nor
// "Static".
BOOL CALLBACK collect_box_part(HWND child, LPARAM lp) {
  box_parts *parts = reinterpret_cast<box_parts *>(lp);
  char name[16];
  if (!GetClassNameA(child, name, sizeof name) || !IsWindowVisible(child)) return TRUE;
  if (lstrcmpiA(name, "Button") == 0) {
    parts->buttons.push_back(GetDlgCtrlID(child));
  } else if (lstrcmpiA(name, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) ==
                                                   SS_ICON) {
    // The mask in the test above drops bits such as WS_CHILD and WS_VISIBLE, which would otherwise
    // spoil the comparison with SS_ICON.
    parts->icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
  }
  return TRUE;
}

struct run_args {
  HWND owner;
  dialog_script *script;
};

void play(ui_run *run, void *arg) {
  run_args *a = static_cast<run_args *>(arg);
  dialog_script *s = a->script;
  // Starts true, and a refusal can only clear it, so a script without refusals leaves it true.
  s->open_after_refusal = true;
  HWND dialog = ui_wait_dialog(run, a->owner, kWaitMs);
  if (!dialog) return;
  for (const step &st : s->steps) {
    // A pick that fails does not leave the loop itself; the failure is noticed here, before the
    // next step is played.
    if (run->failed) return;
    switch (st.kind) {
      case STEP_LOOK:
        s->views.push_back(look(dialog));
        break;
      case STEP_PICK_SCORE:
        if (ui_combo_select_text(dialog, IDC_START_SCORE, st.text.c_str()) < 0)
          ui_fail(run, "no start score %s", st.text.c_str());
        break;
      case STEP_PICK_PLAYER:
        if (ui_combo_select_text(dialog, IDC_PLAYER, st.text.c_str()) < 0)
          ui_fail(run, "no player %s", st.text.c_str());
        break;
      case STEP_CLICK:
        ui_click(dialog, st.id);
        break;
      case STEP_REFUSED: {
        char text[512], caption[256];
        // Posted, because the click's handler does not return until the message box is closed, and
        // closing it is the work of the lines below.
        ui_post_click(dialog, IDOK);
        // The box is read while it is open; ui_wait_message_box then takes its texts and
        // closes it.
        HWND box = ui_wait_dialog(run, dialog, kWaitMs);
        if (!box) return;
        box_parts parts = {nullptr, {}};
        EnumChildWindows(box, collect_box_part, reinterpret_cast<LPARAM>(&parts));
        // Stored before the texts are taken: if the next wait fails, icons and buttons are one
        // entry longer than messages and captions.
        s->icons.push_back(parts.icon);
        s->buttons.push_back(parts.buttons);
        if (!ui_wait_message_box(run, dialog, kWaitMs, text, sizeof text, caption, sizeof caption))
          return;
        s->messages.push_back(text);
        s->captions.push_back(caption);
        if (!IsWindow(dialog) || !IsWindowVisible(dialog)) s->open_after_refusal = false;
        break;
      }
      // If the dialog refuses instead of ending, ui_wait_gone is left waiting for a window that
      // stays open.
      case STEP_GAME_ON:
      case STEP_CANCEL:
        ui_post_click(dialog, st.kind == STEP_GAME_ON ? IDOK : IDCANCEL);
        ui_wait_gone(run, dialog, kWaitMs);
        return;
      case STEP_ESCAPE:
        ui_post_key(dialog, VK_ESCAPE);
        ui_wait_gone(run, dialog, kWaitMs);
        return;
      case STEP_CLOSE_BOX:
        ui_post_close_box(dialog);
        ui_wait_gone(run, dialog, kWaitMs);
        return;
      // A null folder is how ui_choose_folder is told to cancel the chooser.
      case STEP_BROWSE:
      case STEP_BROWSE_CANCEL: {
        if (!ui_choose_folder(run, dialog, IDC_BROWSE,
                              st.kind == STEP_BROWSE ? st.text.c_str() : nullptr, kWaitMs))
          return;
        // The scan and the refill run in the click's handler: a synchronous message to the
        // dialog returns once the handler is done.
        SendMessageA(dialog, WM_NULL, 0, 0);
        break;
      }
    }
  }
}
}  // namespace

void reset_settings_for_test(const char *tag) {
  std::memset(&g_settings, 0, sizeof g_settings);
  g_settings.instance = GetModuleHandleA(nullptr);
  g_settings.start_score = 501;
  g_settings.first = 1;
  std::string dir = support_temp_folder(tag);
  std::string file = dir + "\\x7r_ghost.ini";
  // Wine reuses process ids, so the folder may be left from an earlier run.
  DeleteFileA(file.c_str());
  // A test may have put a folder at the file's path, which DeleteFileA does not remove. Whichever
  // of the two calls does not apply simply fails.
  RemoveDirectoryA(file.c_str());
  lstrcpynA(g_settings.file_path, file.c_str(), sizeof g_settings.file_path);
}

std::vector<std::string> combo_items(HWND dialog, int id) {
  std::vector<std::string> out;
  int n = ui_combo_count(dialog, id);
  for (int i = 0; i < n; ++i) {
    char text[512];
    ui_combo_item(dialog, id, i, text, sizeof text);
    out.push_back(text);
  }
  return out;
}

INT_PTR run_setup_dialog(HWND owner, plugin_context *ctx, dialog_script *script, bool *driver_ok,
                         std::string *failure) {
  run_args args = {owner, script};
  ui_run run;
  // Has to come before DialogBoxParamA, which does not return until the dialog ends. args and run
  // live on this stack frame, so ui_run_finish must be reached before returning.
  ui_run_start(&run, owner, play, &args);
  INT_PTR result = DialogBoxParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), owner,
                                   setup_dialog_proc, reinterpret_cast<LPARAM>(ctx));
  *driver_ok = ui_run_finish(&run) != 0;
  *failure = run.failure;
  return result;
}
