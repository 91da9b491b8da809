// hostsim demo: the settings file written beside the module, the setup dialog filled in (or
// left to the person), then a whole game against the ghost, printed leg by leg.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/hostsim/commands.h"
#include "tools/hostsim/game.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/paths.h"
#include "tools/hostsim/peek.h"
#include "tools/hostsim/setup_fill.h"
#include "tools/hostsim/text_out.h"
#include "tools/hostsim/transcript.h"
#include "tools/hostsim/typed_score.h"

namespace {
const char *yes_no(bool b) { return b ? "yes" : "no"; }

// The files of a demo: the module, its settings file, the match folder and the screenshot's
// signal files, all beside the module.
struct demo_files {
  std::string ini;
  std::string signal_file, done_file;
};

// Makes the module's and the folder's paths full and checks that both are there.
bool find_inputs(demo_options *o) {
  if (o->module.empty()) o->module = exe_folder() + "\\x7r_ghost.x7r";
  o->module = full_path(o->module);
  if (!file_exists(o->module)) {
    std::fprintf(stderr, "hostsim: no module at %s\n", o->module.c_str());
    return false;
  }
  if (o->folder.empty()) o->folder = folder_of(o->module) + "\\matches";
  o->folder = full_path(o->folder);
  if (!folder_exists(o->folder)) {
    std::fprintf(stderr, "hostsim: the match folder %s does not exist\n", o->folder.c_str());
    return false;
  }
  return true;
}

// The settings file the dialog opens with: the folder and the options of the command line.
bool write_demo_settings(const demo_options &o, const std::string &ini) {
  setup_settings s = setup_default_settings(o.folder);
  if (o.start > 0) s.start_score = o.start;
  s.name = o.player;
  s.random = o.random;
  s.hidden = o.hidden;
  s.ghost_first = o.first;
  if (setup_write_settings(ini, s)) return true;
  std::fprintf(stderr, "hostsim: cannot write %s\n", ini.c_str());
  return false;
}

void print_heading(const demo_options &o, const demo_files &f, bool files_known, bool seeded) {
  std::printf("x7r_ghost demo\n");
  std::printf("  module:   %s\n", o.module.c_str());
  std::printf("  settings: %s\n", f.ini.c_str());
  std::printf("  folder:   %s\n", o.folder.c_str());
  if (!files_known)
    std::printf("  (x7r_ghost_check.exe was not found or failed: the source files of the legs "
                "cannot be told)\n");
  std::printf("  host mode word: %d (%s)\n", o.mode,
              o.mode == 1 ? "a random ghost draws its player once per game"
                          : "a random ghost draws any leg at the start score, leg by leg");
  if (o.seed_given)
    std::printf("  seed:     %lu (%s)\n", static_cast<unsigned long>(o.seed),
                seeded ? "your throws and the ghost's draws repeat with it"
                       : "your throws repeat with it; the module's clock could not be seeded");
  std::fflush(stdout);
}

// Tells the script the dialog stands ready, and waits (at most a minute) for its screenshot.
void pause_for_screenshot(void *user, HWND) {
  const demo_files *f = static_cast<const demo_files *>(user);
  Sleep(300);
  HANDLE h = CreateFileA(f->signal_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  for (int i = 0; i < 600 && !file_exists(f->done_file); ++i) Sleep(100);
}

// The setup event: the person fills in the dialog, or hostsim does from the options. False
// when hostsim could not fill it in as asked.
bool run_setup_dialog(hostsim *h, const demo_options &o, demo_files *f) {
  if (o.interactive) {
    std::printf("The setup dialog is open: choose and press Game On.\n");
    std::fflush(stdout);
    hostsim_event(h, EVENT_SETUP);
    return true;
  }
  setup_choice c = setup_choice_none();
  if (o.start > 0) c.start_score = std::to_string(o.start);
  c.first_start_when_none = true;
  c.player = o.player;
  c.first_player_when_none = !o.random;
  c.random = o.random;
  c.hidden = o.hidden;
  c.ghost_first = o.first;
  if (o.screenshot_pause) {
    c.before_game_on = pause_for_screenshot;
    c.user = f;
  }
  std::string failure;
  setup_run(h, &c, &failure);
  if (!failure.empty()) {
    std::fprintf(stderr, "hostsim: the setup dialog could not be confirmed: %s\n",
                 failure.c_str());
    return false;
  }
  std::printf("  dialog:   start score %s, player %s, Player is Random: %s, Name is Hidden: "
              "%s, Ghost is First: %s\n",
              c.chosen_start.c_str(),
              c.chosen_player.empty() ? "(none)" : ("\"" + c.chosen_player + "\"").c_str(),
              yes_no(o.random), yes_no(o.hidden), yes_no(o.first));
  if (c.took_first_start)
    std::printf("  The folder holds no leg at 501: the first start score listed, %s, was "
                "taken.\n",
                c.chosen_start.c_str());
  return true;
}

void print_game_on(const hostsim *h, const demo_options &o) {
  const int ghost = game_ghost_player(h);
  const int records = peek_record_count(h);
  std::printf("Game On: the plug-in read %d won leg%s from the folder and started the game.\n",
              records, plural(records));
  if (ghost >= 0) {
    if (o.random && !o.hidden)
      std::printf("The ghost is player %d, a random player drawn from the folder at %d; you are "
                  "player %d.\n",
                  ghost + 1, hostsim_setup_start_score(h, ghost), 2 - ghost);
    else
      std::printf("The ghost is player %d, \"%s\" at %d; you are player %d.\n", ghost + 1,
                  hostsim_setup_name(h, ghost), hostsim_setup_start_score(h, ghost), 2 - ghost);
  }
  std::fflush(stdout);
}

// Reads one typed line into line; false at the end of input. A line too long for it is
// skipped whole and *too_long set.
bool read_line(char *line, int size, bool *too_long) {
  *too_long = false;
  if (!std::fgets(line, size, stdin)) return false;
  if (!std::strchr(line, '\n') && !std::feof(stdin)) {
    int c;
    while ((c = std::getchar()) != '\n' && c != EOF) {
    }
    *too_long = true;
  }
  return true;
}

int ask_score(void *, const game_turn_view *v) {
  for (;;) {
    std::printf("Leg %d, round %d: you need %d, the ghost %d. Your score (q to stop): ", v->leg,
                v->round, v->remaining, v->ghost_remaining);
    std::fflush(stdout);
    char line[256];
    bool too_long = false;
    if (!read_line(line, sizeof line, &too_long)) {
      std::printf("\n");
      return -1;
    }
    if (too_long) {
      std::printf("  that line is too long: type the score of your visit (0 to 180)\n");
      continue;
    }
    int score = 0;
    std::string why;
    switch (typed_score_read(line, &score, &why)) {
      case TYPED_QUIT:
        return -1;
      case TYPED_SCORE:
        return score;
      case TYPED_REFUSED:
        std::printf("  %s\n", why.c_str());
        break;
    }
  }
}

void report_turn(void *, const game_turn_done *t) {
  if (t->ghost) {
    if (t->checkout)
      std::printf("  The ghost checks out with %d and wins leg %d.\n", t->score, t->leg);
    else
      std::printf("  The ghost scores %d, %d left.\n", t->score, t->remaining);
  } else if (t->checkout) {
    std::printf("  Checkout %d: you win leg %d.\n", t->score, t->leg);
  } else if (t->bust) {
    std::printf("  Bust: you stay on %d.\n", t->remaining);
  }
  std::fflush(stdout);
}

// Each leg is printed as soon as it is over, so a long game shows its progress.
void print_leg(void *, const game_transcript *t) {
  std::fputs(transcript_leg(*t, t->legs.back()).c_str(), stdout);
  std::fflush(stdout);
}

// The game after "Game On", printed leg by leg; true when it ended as it should.
bool play_game(hostsim *h, const demo_options &o, peek_sources *sources) {
  game_options go;
  game_default_options(&go);
  go.legs = o.legs;
  go.seed = o.seed;
  go.treble_percent = o.skill;
  go.alternate_start = o.alternate;
  go.peek = peek_replay;
  go.peek_user = sources;
  go.on_leg = print_leg;
  go.keep_legs = false;
  if (o.interactive || o.type_scores) {
    go.human = ask_score;
    go.on_turn = report_turn;
  }
  game_transcript t;
  game_play(h, go, &t);
  std::fputs(transcript_result(t).c_str(), stdout);
  std::printf("Release event sent; the plug-in context is %s.\n",
              hostsim_context(h) ? "still there" : "gone");
  return t.ok || t.quit;
}
}  // namespace

int run_demo(demo_options o) {
  if (!find_inputs(&o)) return 1;
  const std::string dir = folder_of(o.module);
  demo_files f;
  f.ini = dir + "\\x7r_ghost.ini";
  f.signal_file = dir + "\\dialog-open.signal";
  f.done_file = dir + "\\dialog-shot.done";
  if (!write_demo_settings(o, f.ini)) return 1;
  // Which file each record came from: the folder check lists the files in the plug-in's order.
  std::vector<listed_file> files;
  const bool files_known =
      peek_run_listing(exe_folder() + "\\x7r_ghost_check.exe", o.folder, &files);
  peek_sources sources = {files_known ? &files : nullptr};

  hostsim h;
  std::string error;
  if (!hostsim_open(&h, o.module.c_str(), &error)) {
    std::fprintf(stderr, "hostsim: %s\n", error.c_str());
    return 1;
  }
  const bool seeded = o.seed_given && hostsim_seed_clock(&h, o.seed);
  game_prepare_setup(&h, "You");
  hostsim_set_mode(&h, o.mode);
  print_heading(o, f, files_known, seeded);
  DeleteFileA(f.signal_file.c_str());
  DeleteFileA(f.done_file.c_str());

  bool ok = run_setup_dialog(&h, o, &f);
  if (ok && h.start_game_count == 0) {
    std::printf("The setup dialog was not confirmed: no game was started.\n");
    ok = false;
  }
  if (!ok) {
    hostsim_event(&h, EVENT_RELEASE);
    hostsim_close(&h);
    return 1;
  }
  print_game_on(&h, o);
  ok = play_game(&h, o, &sources);
  hostsim_close(&h);
  return ok ? 0 : 1;
}
