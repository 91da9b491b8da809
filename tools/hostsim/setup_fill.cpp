#include "tools/hostsim/setup_fill.h"

#include <cstdio>

#include "config/resource.h"
#include "host/host_interface.h"

namespace {
const DWORD kWaitMs = 20000;

void set_box(HWND dialog, int id, int want) {
  if (want < 0) return;
  if (ui_is_checked(dialog, id) != want) ui_click(dialog, id);
}

std::string item_text(HWND dialog, int id, int index) {
  char text[1024] = "";
  ui_combo_item(dialog, id, index, text, sizeof text);
  return text;
}

std::string listed_items(HWND dialog, int id) {
  std::string listed;
  const int n = ui_combo_count(dialog, id);
  for (int i = 0; i < n; ++i) listed += (i ? ", \"" : "\"") + item_text(dialog, id, i) + "\"";
  return listed.empty() ? "nothing" : listed;
}

// The item whose text is text, else the first whose text equals it ignoring case, as ghost play
// compares names. Its index, -1 when none.
int find_item(HWND dialog, int id, const std::string &text) {
  const int n = ui_combo_count(dialog, id);
  for (int i = 0; i < n; ++i)
    if (item_text(dialog, id, i) == text) return i;
  for (int i = 0; i < n; ++i)
    if (lstrcmpiA(item_text(dialog, id, i).c_str(), text.c_str()) == 0) return i;
  return -1;
}

// Selects in one list as chosen. False (with the failure told to run) when the list cannot.
bool choose_in_list(ui_run *run, HWND dialog, int id, const char *what, const std::string &text,
                    int64_t pick, bool first_when_none, bool *took_first) {
  const int n = ui_combo_count(dialog, id);
  if (!text.empty()) {
    const int i = find_item(dialog, id, text);
    if (i < 0) {
      ui_fail(run, "no %s \"%s\" in the list; it holds %s", what, text.c_str(),
              listed_items(dialog, id).c_str());
      return false;
    }
    ui_combo_select_index(dialog, id, i);
  } else if (pick >= 0) {
    if (n > 0) ui_combo_select_index(dialog, id, static_cast<int>(pick % n));
  } else if (first_when_none && n > 0 && ui_combo_selection(dialog, id) < 0) {
    ui_combo_select_index(dialog, id, 0);
    if (took_first) *took_first = true;
  }
  return true;
}

std::string selected_text(HWND dialog, int id) {
  const int sel = ui_combo_selection(dialog, id);
  return sel < 0 ? std::string() : item_text(dialog, id, sel);
}

// "Game On", then the dialog must close; a message box it owns is a refusal.
void press_game_on(ui_run *run, HWND dialog) {
  ui_post_click(dialog, IDOK);
  const DWORD began = GetTickCount();
  while (IsWindow(dialog) && GetTickCount() - began < kWaitMs) {
    if (ui_dialog_open(run, dialog)) {
      char box[256] = "";
      ui_wait_message_box(run, dialog, 2000, box, sizeof box, nullptr, 0);
      ui_fail(run, "the dialog refused Game On: %s", box);
      return;
    }
    Sleep(50);
  }
  if (IsWindow(dialog)) ui_fail(run, "the dialog did not close after Game On");
}

void fill_dialog(ui_run *run, void *arg) {
  setup_choice *c = static_cast<setup_choice *>(arg);
  HWND dialog = ui_wait_dialog(run, run->owner, kWaitMs);
  if (!dialog) return;
  char text[MAX_PATH] = "";
  ui_get_text(dialog, IDC_CSV_PATH, text, sizeof text);
  c->shown_folder = text;
  c->shown_start_scores = ui_combo_count(dialog, IDC_START_SCORE);
  for (const std::string &folder : c->browse_to)
    if (!ui_choose_folder(run, dialog, IDC_BROWSE, folder.c_str(), kWaitMs)) return;
  if (c->refuse_first) {
    set_box(dialog, IDC_RANDOM, 0);
    SendDlgItemMessageA(dialog, IDC_PLAYER, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ui_post_click(dialog, IDOK);
    char box[256] = "";
    if (!ui_wait_message_box(run, dialog, kWaitMs, box, sizeof box, nullptr, 0)) return;
    c->refusal = box;
    if (!IsWindow(dialog)) {
      ui_fail(run, "the dialog closed on a Game On without a player");
      return;
    }
  }
  if (c->cancel) {
    ui_post_click(dialog, IDCANCEL);
    ui_wait_gone(run, dialog, kWaitMs);
    return;
  }
  const bool start_wanted = !c->start_score.empty() || c->start_pick >= 0;
  if (start_wanted && c->shown_start_scores == 0) {
    ui_fail(run, "the folder holds no won leg the plug-in can read: the dialog lists no start "
                 "score");
    return;
  }
  if (!choose_in_list(run, dialog, IDC_START_SCORE, "start score", c->start_score, c->start_pick,
                      c->first_start_when_none, &c->took_first_start) ||
      !choose_in_list(run, dialog, IDC_PLAYER, "player at this start score", c->player,
                      c->player_pick, c->first_player_when_none, nullptr))
    return;
  // "Name is Hidden" can be changed only while "Player is Random" is ticked.
  if (c->hidden >= 0) {
    set_box(dialog, IDC_RANDOM, 1);
    set_box(dialog, IDC_HIDDEN, c->hidden);
  }
  set_box(dialog, IDC_RANDOM, c->random);
  set_box(dialog, IDC_FIRST, c->ghost_first);
  c->chosen_player = selected_text(dialog, IDC_PLAYER);
  ui_get_text(dialog, IDC_START_SCORE, text, sizeof text);
  c->chosen_start = text;
  if (c->before_game_on) c->before_game_on(c->user, dialog);
  press_game_on(run, dialog);
}
}  // namespace

setup_settings setup_default_settings(const std::string &folder) {
  setup_settings s;
  s.folder = folder;
  s.start_score = 501;
  s.random = s.hidden = s.ghost_first = false;
  return s;
}

bool setup_write_settings(const std::string &path, const setup_settings &s) {
  std::string text = "[CSV]\r\npath=" + s.folder + "\r\n[OPTION]\r\nstart_score=" +
                     std::to_string(s.start_score) + "\r\nname=" + s.name +
                     "\r\nrandom=" + (s.random ? "1" : "0") + "\r\nhidden=" +
                     (s.hidden ? "1" : "0") + "\r\nfirst=" + (s.ghost_first ? "0" : "1") + "\r\n";
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool whole = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && whole;
}

setup_choice setup_choice_none() {
  setup_choice c;
  c.refuse_first = false;
  c.cancel = false;
  c.start_pick = c.player_pick = -1;
  c.first_start_when_none = c.first_player_when_none = false;
  c.random = c.hidden = c.ghost_first = -1;
  c.before_game_on = nullptr;
  c.user = nullptr;
  c.shown_start_scores = -1;
  c.took_first_start = false;
  return c;
}

int32_t setup_run(hostsim *h, setup_choice *choice, std::string *failure) {
  ui_run run;
  ui_run_start(&run, h->host_window, fill_dialog, choice);
  const int32_t result = hostsim_event(h, EVENT_SETUP);
  if (!ui_run_finish(&run))
    *failure = run.failure[0] ? run.failure : "the setup dialog did not open";
  else
    failure->clear();
  return result;
}
