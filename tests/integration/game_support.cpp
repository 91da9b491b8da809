#include "game_support.h"

#include <cstring>

#include "host/host_interface.h"
#include "records/record_library.h"
#include "tools/hostsim/text_out.h"

namespace {
// The names of folder's .csv files, in the platform's listing order.
std::vector<std::string> csv_files(const std::string &folder) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*.csv").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return out;
}
}  // namespace

setup_choice choose(const char *start_score, const char *player, int random, int hidden,
                    int ghost_first) {
  setup_choice c = setup_choice_none();
  if (start_score) c.start_score = start_score;
  if (player) c.player = player;
  c.random = random;
  c.hidden = hidden;
  c.ghost_first = ghost_first;
  return c;
}

bool open_ghost_host(ghost_host *g, const char *fixture_subdir, int start_score,
                     const char *name, std::string *error) {
  g->dir = support_temp_folder("game");
  g->folder = g->dir + "\\matches";
  CreateDirectoryA(g->folder.c_str(), nullptr);
  // Wine reuses process ids: a folder left by an earlier run under the same id is emptied.
  support_clear_folder(g->dir);
  support_clear_folder(g->folder);
  const std::string fixtures = support_fixture(fixture_subdir);
  std::vector<std::string> files = csv_files(fixtures);
  if (files.empty()) {
    *error = std::string("no fixture files in ") + fixture_subdir;
    return false;
  }
  for (const std::string &f : files) support_copy_file(fixtures + "\\" + f, g->folder);
  std::string module = support_copy_file(support_beside_exe("x7r_ghost.x7r"), g->dir);
  setup_settings settings = setup_default_settings(g->folder);
  settings.start_score = start_score;
  settings.name = name;
  if (!setup_write_settings(g->dir + "\\x7r_ghost.ini", settings)) {
    *error = "cannot write the settings file";
    return false;
  }
  if (!hostsim_open(&g->h, module.c_str(), error)) return false;
  game_prepare_setup(&g->h, "You");
  g->files = list_folder(g->folder);
  g->sources.files = &g->files;
  return true;
}

void close_ghost_host(ghost_host *g) { hostsim_close(&g->h); }

int run_setup(ghost_host *g, setup_choice *choice, std::string *failure) {
  return setup_run(&g->h, choice, failure);
}

const plugin_context *context_of_host(const ghost_host *g) {
  return static_cast<const plugin_context *>(hostsim_context(&g->h));
}

std::vector<listed_file> list_folder(const std::string &folder) {
  std::vector<listed_file> out;
  for (const std::string &name : csv_files(folder)) {
    plugin_context ctx;
    std::memset(&ctx, 0, sizeof ctx);
    read_match_file((folder + "\\" + name).c_str(), &ctx);
    out.push_back({ctx.record_count, name});
    clear_record_library(&ctx);
  }
  return out;
}

std::string check_leg_replay(const game_leg &leg) {
  std::string text;
  if (!leg.replay.known) return "the replayed record was not looked up";
  if (!leg.replay.valid) return "the ghost's record index lies outside the library";
  const int g = leg.ghost_player;
  int k = 0;
  for (const game_round &r : leg.rounds) {
    if (!r.thrown[g]) continue;
    if (r.posted[g] != leg.replay.rounds[k]) {
      appendf(&text, "round %d: posted %d, the record holds %d", k + 1, r.posted[g],
              leg.replay.rounds[k]);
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
      appendf(&text, "player %d: scores add up to %d, %d left of %d", p, sum, left,
              leg.start_score);
      return text;
    }
    if (leg.winner == p && left != 0) {
      appendf(&text, "the winner %d has %d left", p, left);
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
