#include "game_support.h"

#include <cstdio>
#include <cstring>

#include "config/resource.h"
#include "host/host_interface.h"
#include "records/match_folder.h"
#include "records/record_library.h"
#include "tools/ui_driver/ui_driver.h"

namespace {
const DWORD kWaitMs = 10000;

void set_box(HWND dialog, int id, int want) {
  if (want < 0) return;
  if (ui_is_checked(dialog, id) != want) ui_click(dialog, id);
}

void drive_dialog(ui_run *run, void *arg) {
  dialog_choice *c = static_cast<dialog_choice *>(arg);
  HWND dialog = ui_wait_dialog(run, run->owner, kWaitMs);
  if (!dialog) return;
  char text[MAX_PATH];
  ui_get_text(dialog, IDC_CSV_PATH, text, sizeof text);
  c->shown_folder = text;
  c->shown_start_scores = ui_combo_count(dialog, IDC_START_SCORE);
  if (c->cancel) {
    ui_post_click(dialog, IDCANCEL);
    ui_wait_gone(run, dialog, kWaitMs);
    return;
  }
  if (c->start_score && ui_combo_select_text(dialog, IDC_START_SCORE, c->start_score) < 0) {
    ui_fail(run, "no start score \"%s\" in the list", c->start_score);
    return;
  }
  if (c->player && ui_combo_select_text(dialog, IDC_PLAYER, c->player) < 0) {
    ui_fail(run, "no player \"%s\" in the list", c->player);
    return;
  }
  // "Name is Hidden" can be changed only while "Player is Random" is ticked.
  if (c->hidden >= 0) {
    set_box(dialog, IDC_RANDOM, 1);
    set_box(dialog, IDC_HIDDEN, c->hidden);
  }
  set_box(dialog, IDC_RANDOM, c->random);
  set_box(dialog, IDC_FIRST, c->ghost_first);
  ui_post_click(dialog, IDOK);
  ui_wait_gone(run, dialog, kWaitMs);
}

std::vector<std::string> fixture_files(const std::string &dir) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((dir + "\\*.csv").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      out.push_back(dir + "\\" + found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return out;
}
}  // namespace

dialog_choice choose(const char *start_score, const char *player, int random, int hidden,
                     int ghost_first) {
  dialog_choice c;
  c.start_score = start_score;
  c.player = player;
  c.random = random;
  c.hidden = hidden;
  c.ghost_first = ghost_first;
  c.cancel = false;
  c.shown_start_scores = -1;
  return c;
}

bool open_ghost_host(ghost_host *g, const char *fixture_subdir, const char *option_lines,
                     std::string *error) {
  g->dir = support_temp_folder("game");
  g->folder = g->dir + "\\matches";
  CreateDirectoryA(g->folder.c_str(), nullptr);
  std::vector<std::string> files = fixture_files(support_fixture(fixture_subdir));
  if (files.empty()) {
    *error = std::string("no fixture files in ") + fixture_subdir;
    return false;
  }
  for (const std::string &f : files) support_copy_file(f, g->folder);
  std::string module = support_copy_file(support_beside_exe("x7r_ghost.x7r"), g->dir);
  std::string ini = "[CSV]\r\npath=" + g->folder + "\r\n[OPTION]\r\n" + option_lines;
  FILE *f = std::fopen((g->dir + "\\x7r_ghost.ini").c_str(), "wb");
  if (!f) {
    *error = "cannot write the settings file";
    return false;
  }
  std::fwrite(ini.data(), 1, ini.size(), f);
  std::fclose(f);
  if (!hostsim_open(&g->h, module.c_str(), error)) return false;
  game_prepare_setup(&g->h, "You");
  g->files = list_folder(g->folder);
  g->sources.files = &g->files;
  return true;
}

void close_ghost_host(ghost_host *g) { hostsim_close(&g->h); }

int run_setup(ghost_host *g, dialog_choice *choice, std::string *failure) {
  ui_run run;
  ui_run_start(&run, g->h.host_window, drive_dialog, choice);
  int result = hostsim_event(&g->h, EVENT_SETUP);
  if (!ui_run_finish(&run)) *failure = run.failure;
  else failure->clear();
  return result;
}

const plugin_context *context_of_host(const ghost_host *g) {
  return static_cast<const plugin_context *>(hostsim_context(&g->h));
}

std::vector<listed_file> list_folder(const std::string &folder) {
  std::vector<listed_file> out;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*.csv").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    plugin_context ctx;
    std::memset(&ctx, 0, sizeof ctx);
    read_match_file((folder + "\\" + found.cFileName).c_str(), &ctx);
    out.push_back({ctx.record_count, found.cFileName});
    clear_record_library(&ctx);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return out;
}

std::string check_leg_replay(const game_leg &leg) {
  char text[256];
  if (!leg.replay.known) return "the replayed record was not looked up";
  if (!leg.replay.valid) return "the ghost's record index lies outside the library";
  const int g = leg.ghost_player;
  int k = 0;
  for (const game_round &r : leg.rounds) {
    if (!r.thrown[g]) continue;
    if (r.posted[g] != leg.replay.rounds[k]) {
      std::snprintf(text, sizeof text, "round %d: posted %d, the record holds %d", k + 1,
                    r.posted[g], leg.replay.rounds[k]);
      return text;
    }
    ++k;
  }
  for (int p = 0; p < 2; ++p) {
    int sum = 0;
    for (const game_round &r : leg.rounds) sum += r.score[p];
    int left = leg.rounds.empty() ? leg.start_score : leg.rounds.back().remaining[p];
    for (const game_round &r : leg.rounds)
      if (r.thrown[p]) left = r.remaining[p];
    if (sum != leg.start_score - left) {
      std::snprintf(text, sizeof text, "player %d: scores add up to %d, %d left of %d", p, sum,
                    left, leg.start_score);
      return text;
    }
    if (leg.winner == p && left != 0) {
      std::snprintf(text, sizeof text, "the winner %d has %d left", p, left);
      return text;
    }
  }
  if (leg.winner == g && leg.rounds.back().posted[g] >= 0)
    return "the ghost won without its marked score";
  return "";
}

game_options zero_human(int legs) {
  game_options o;
  game_default_options(&o);
  o.legs = legs;
  o.script.assign(400, 0);
  o.peek = peek_replay;
  return o;
}
