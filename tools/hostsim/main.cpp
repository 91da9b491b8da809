// hostsim: loads the plug-in module as the scoring host does and drives it.
//   hostsim info MODULE      the plug-in's info and lifecycle
//   hostsim demo [options]   the setup dialog, then a whole game against the ghost
//   hostsim check FOLDER     what the plug-in's reader takes from each match file of a folder
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/resource.h"
#include "host/host_interface.h"
#include "records/record_library.h"
#include "tools/hostsim/lib/folder_check.h"
#include "tools/hostsim/lib/game.h"
#include "tools/hostsim/lib/hostsim.h"
#include "tools/hostsim/lib/ui_driver.h"

namespace {
const match_reader kReader = {read_match_file, clear_record_library};

void cancel_dialog(ui_run *run, void *) {
  HWND dialog = ui_wait_dialog(run, run->owner, 20000);
  if (!dialog) return;
  ui_post_click(dialog, IDCANCEL);
  ui_wait_gone(run, dialog, 10000);
}

int run_info(const char *module_path) {
  hostsim h;
  std::string error;
  if (!hostsim_open(&h, module_path, &error)) {
    std::fprintf(stderr, "hostsim: %s\n", error.c_str());
    return 1;
  }
  char info[1024];
  std::memset(info, 0, sizeof info);
  int32_t r = h.get_plugin_info(0, 0, info);
  std::printf("get_plugin_info(index 0) = %d\n", r);
  std::printf("  caption: \"%s\"\n", info + INFO_CAPTION);
  std::printf("  name:    \"%s\"\n", info + INFO_NAME);
  std::printf("x7r_ghost_initialize = %d\n", h.initialize(0, 0));
  std::printf("status query before setup = %d\n", hostsim_event(&h, EVENT_STATUS));
  ui_run run;
  ui_run_start(&run, h.host_window, cancel_dialog, nullptr);
  int32_t setup = hostsim_event(&h, EVENT_SETUP);
  int driven = ui_run_finish(&run);
  std::printf("setup event = %d (dialog %s), context %s, 0x8213 %s\n", setup,
              driven ? "opened and cancelled" : "not seen", hostsim_context(&h) ? "created" : "not created",
              h.start_game_count ? "sent" : "not sent");
  int32_t release = hostsim_event(&h, EVENT_RELEASE);
  std::printf("release event = %d, context %s\n", release,
              hostsim_context(&h) ? "still set" : "cleared");
  hostsim_close(&h);
  return 0;
}

std::string full_path(const std::string &path) {
  char out[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof out, out, nullptr);
  if (n == 0 || n >= sizeof out) return path;
  return out;
}

std::string folder_of(const std::string &path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

bool file_exists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ---------------------------------------------------------------------------------------------
// check
// ---------------------------------------------------------------------------------------------
int run_check(const char *folder_arg) {
  std::string folder = full_path(folder_arg);
  check_report report;
  check_folder(folder.c_str(), kReader, &report);
  std::printf("Folder check of %s\n", folder.c_str());
  std::fputs(check_format(report).c_str(), stdout);
  return report.listed ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// demo
// ---------------------------------------------------------------------------------------------
struct demo_options {
  std::string module;
  std::string folder;
  std::string player;
  int start;
  bool random, hidden, first;
  int legs;
  int mode;
  unsigned seed;
  int skill;
  bool interactive;  // the person uses the dialog and types the scores
  bool type_scores;  // the dialog is filled in by hostsim, the scores typed
  bool screenshot_pause;
  bool alternate;
};

struct demo_drive {
  const demo_options *o;
  std::string signal_file, done_file;
  std::string refused;      // text of a message box that refused "Game On"
  std::string chosen_player;
  std::string chosen_start;
};

void set_box(HWND dialog, int id, bool want) {
  if ((ui_is_checked(dialog, id) == 1) != want) ui_click(dialog, id);
}

void drive_demo_dialog(ui_run *run, void *arg) {
  demo_drive *d = static_cast<demo_drive *>(arg);
  const demo_options &o = *d->o;
  HWND dialog = ui_wait_dialog(run, run->owner, 20000);
  if (!dialog) return;
  char text[MAX_PATH];
  if (o.start > 0) {
    std::snprintf(text, sizeof text, "%d", o.start);
    if (ui_combo_select_text(dialog, IDC_START_SCORE, text) < 0) {
      ui_fail(run, "the folder holds no leg with start score %d", o.start);
      return;
    }
  }
  if (!o.player.empty()) {
    if (ui_combo_select_text(dialog, IDC_PLAYER, o.player.c_str()) < 0) {
      std::string listed;
      int n = ui_combo_count(dialog, IDC_PLAYER);
      for (int i = 0; i < n; ++i) {
        ui_combo_item(dialog, IDC_PLAYER, i, text, sizeof text);
        listed += std::string(i ? ", \"" : "\"") + text + "\"";
      }
      ui_fail(run, "no player \"%s\" at this start score; the list holds %s", o.player.c_str(),
              listed.empty() ? "no player" : listed.c_str());
      return;
    }
  } else if (!o.random && ui_combo_selection(dialog, IDC_PLAYER) < 0) {
    ui_combo_select_index(dialog, IDC_PLAYER, 0);
  }
  // "Name is Hidden" can be changed only while "Player is Random" is ticked.
  set_box(dialog, IDC_RANDOM, true);
  set_box(dialog, IDC_HIDDEN, o.hidden);
  set_box(dialog, IDC_RANDOM, o.random);
  set_box(dialog, IDC_FIRST, o.first);
  int sel = ui_combo_selection(dialog, IDC_PLAYER);
  if (sel >= 0) {
    ui_combo_item(dialog, IDC_PLAYER, sel, text, sizeof text);
    d->chosen_player = std::string("\"") + text + "\"";
  }
  ui_get_text(dialog, IDC_START_SCORE, text, sizeof text);
  d->chosen_start = text;

  if (o.screenshot_pause) {
    // Tell the script the dialog stands ready, and wait (at most a minute) for its screenshot.
    Sleep(300);
    HANDLE f = CreateFileA(d->signal_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    for (int i = 0; i < 600 && !file_exists(d->done_file); ++i) Sleep(100);
  }
  ui_post_click(dialog, IDOK);
  for (int i = 0; i < 200 && IsWindow(dialog); ++i) {
    if (ui_dialog_open(run, dialog)) {
      // A warning box owned by the dialog: "Game On" was refused.
      char box[256] = "";
      ui_wait_message_box(run, dialog, 2000, box, sizeof box, nullptr, 0);
      d->refused = box;
      ui_fail(run, "the dialog refused Game On: %s", box);
      return;
    }
    Sleep(50);
  }
  if (IsWindow(dialog)) ui_fail(run, "the dialog did not close after Game On");
}

int ask_score(void *, const game_turn_view *v) {
  for (;;) {
    std::printf("Leg %d, round %d: you need %d, the ghost %d. Your score (q to stop): ", v->leg,
                v->round, v->remaining, v->ghost_remaining);
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return -1;
    if (line[0] == 'q' || line[0] == 'Q') return -1;
    char *end;
    long score = std::strtol(line, &end, 10);
    if (end != line && score >= 0 && score <= 180) return static_cast<int>(score);
    std::printf("  a visit scores 0 to 180\n");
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

bool write_settings(const demo_options &o, const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f,
               "[CSV]\r\npath=%s\r\n[OPTION]\r\nstart_score=%d\r\nname=%s\r\nrandom=%d\r\n"
               "hidden=%d\r\nfirst=%d\r\n",
               o.folder.c_str(), o.start > 0 ? o.start : 501, o.player.c_str(), o.random ? 1 : 0,
               o.hidden ? 1 : 0, o.first ? 0 : 1);
  std::fclose(f);
  return true;
}

const char *yes_no(bool b) { return b ? "yes" : "no"; }

int run_demo(const demo_options &o) {
  if (!file_exists(o.module)) {
    std::fprintf(stderr, "hostsim: no module at %s\n", o.module.c_str());
    return 1;
  }
  std::string dir = folder_of(o.module);
  std::string ini = dir + "\\x7r_ghost.ini";
  if (!write_settings(o, ini)) {
    std::fprintf(stderr, "hostsim: cannot write %s\n", ini.c_str());
    return 1;
  }
  std::vector<game_source> sources = game_read_sources(o.folder.c_str(), kReader);

  hostsim h;
  std::string error;
  if (!hostsim_open(&h, o.module.c_str(), &error)) {
    std::fprintf(stderr, "hostsim: %s\n", error.c_str());
    return 1;
  }
  game_prepare_setup(&h, "You");
  hostsim_set_mode(&h, o.mode);

  std::printf("x7r_ghost demo\n");
  std::printf("  module:   %s\n", o.module.c_str());
  std::printf("  settings: %s\n", ini.c_str());
  std::printf("  folder:   %s (%d won legs)\n", o.folder.c_str(), static_cast<int>(sources.size()));
  std::printf("  host mode word: %d (%s)\n", o.mode,
              o.mode == 1 ? "a random ghost draws its player once per game"
                          : "a random ghost draws any leg at the start score, leg by leg");

  demo_drive drive;
  drive.o = &o;
  drive.signal_file = dir + "\\dialog-open.signal";
  drive.done_file = dir + "\\dialog-shot.done";
  DeleteFileA(drive.signal_file.c_str());
  DeleteFileA(drive.done_file.c_str());
  int32_t setup_result;
  if (o.interactive) {
    std::printf("The setup dialog is open: choose and press Game On.\n");
    std::fflush(stdout);
    setup_result = hostsim_event(&h, EVENT_SETUP);
  } else {
    ui_run run;
    ui_run_start(&run, h.host_window, drive_demo_dialog, &drive);
    setup_result = hostsim_event(&h, EVENT_SETUP);
    if (!ui_run_finish(&run)) {
      std::printf("The setup dialog could not be confirmed: %s\n", run.failure);
      hostsim_event(&h, EVENT_RELEASE);
      hostsim_close(&h);
      return 1;
    }
    std::printf("  dialog:   start score %s, player %s, Player is Random: %s, Name is Hidden: "
                "%s, Ghost is First: %s\n",
                drive.chosen_start.c_str(),
                drive.chosen_player.empty() ? "(none)" : drive.chosen_player.c_str(), yes_no(o.random),
                yes_no(o.hidden), yes_no(o.first));
  }

  bool flag_at_start = false;
  for (const hostsim_message &m : h.messages)
    if (m.window == -1 && m.message == HOST_START_GAME) flag_at_start = m.from_setup_flag;
  if (h.start_game_count == 0) {
    std::printf("Setup event answered %d; the dialog was not confirmed, no game was started.\n",
                setup_result);
    hostsim_event(&h, EVENT_RELEASE);
    hostsim_close(&h);
    return 1;
  }
  std::printf("Game On: 0x8213 arrived with the started-from-setup flag %s; the game-start "
              "event ran inside it and answered %d.\n",
              flag_at_start ? "set" : "NOT set", h.start_game_result);
  const plugin_context *ctx = static_cast<const plugin_context *>(hostsim_context(&h));
  if (ctx) {
    std::printf("The plug-in holds %d won legs; ghost flags %u.\n", ctx->record_count,
                ctx->ghost_flags);
  }
  int ghost = (ctx && (ctx->ghost_flags & 1)) ? 0 : 1;
  std::printf("The ghost is player %d, set up as \"%s\" at %d; you are player %d.\n", ghost + 1,
              hostsim_setup_name(&h, ghost), hostsim_setup_start_score(&h, ghost), 2 - ghost);

  game_options go;
  game_default_options(&go);
  go.legs = o.legs;
  go.seed = o.seed;
  go.treble_percent = o.skill;
  go.sources = &sources;
  go.alternate_start = o.alternate;
  if (o.interactive || o.type_scores) {
    go.human = ask_score;
    go.on_turn = report_turn;
  }
  game_transcript t;
  game_play(&h, go, &t);
  std::fputs(game_format(t).c_str(), stdout);
  std::printf("Release event sent; the plug-in context is %s.\n",
              hostsim_context(&h) ? "still there" : "gone");
  hostsim_close(&h);
  return t.ok ? 0 : 1;
}

void usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  hostsim info MODULE\n"
               "  hostsim check FOLDER\n"
               "  hostsim --interactive [demo options]   (the same as demo --interactive)\n"
               "  hostsim demo [--module M] [--folder F] [--player P] [--start N] [--random]\n"
               "               [--hidden] [--first] [--legs N] [--mode N] [--seed N]\n"
               "               [--skill PERCENT] [--alternate] [--interactive] [--type-scores]\n"
               "               [--screenshot-pause]\n");
}

std::string exe_folder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  return folder_of(path);
}

bool parse_demo(int argc, char **argv, demo_options *o) {
  o->module = exe_folder() + "\\x7r_ghost.x7r";
  o->folder.clear();
  o->player.clear();
  o->start = 0;
  o->random = o->hidden = o->first = false;
  o->legs = 5;
  o->mode = 1;
  o->seed = 20261218;
  o->skill = 14;
  o->interactive = o->type_scores = o->screenshot_pause = o->alternate = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--module" && has_value) o->module = full_path(argv[++i]);
    else if (a == "--folder" && has_value) o->folder = full_path(argv[++i]);
    else if (a == "--player" && has_value) o->player = argv[++i];
    else if (a == "--start" && has_value) o->start = std::atoi(argv[++i]);
    else if (a == "--legs" && has_value) o->legs = std::atoi(argv[++i]);
    else if (a == "--mode" && has_value) o->mode = std::atoi(argv[++i]);
    else if (a == "--seed" && has_value) o->seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--skill" && has_value) o->skill = std::atoi(argv[++i]);
    else if (a == "--random") o->random = true;
    else if (a == "--hidden") o->hidden = true;
    else if (a == "--first") o->first = true;
    else if (a == "--alternate") o->alternate = true;
    else if (a == "--interactive") o->interactive = true;
    else if (a == "--type-scores") o->type_scores = true;
    else if (a == "--screenshot-pause") o->screenshot_pause = true;
    else {
      std::fprintf(stderr, "hostsim demo: unknown option %s\n", a.c_str());
      return false;
    }
  }
  if (o->folder.empty()) o->folder = folder_of(o->module) + "\\matches";
  if (o->legs < 1) o->legs = 1;
  return true;
}
}  // namespace

int main(int argc, char **argv) {
  if (argc >= 3 && std::strcmp(argv[1], "info") == 0) return run_info(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "check") == 0) return run_check(argv[2]);
  // "hostsim --interactive ..." is short for "hostsim demo --interactive ...".
  if (argc >= 2 && std::strcmp(argv[1], "--interactive") == 0) {
    demo_options o;
    if (!parse_demo(argc, argv, &o)) {
      usage();
      return 2;
    }
    o.interactive = true;
    return run_demo(o);
  }
  if (argc >= 2 && std::strcmp(argv[1], "demo") == 0) {
    demo_options o;
    if (!parse_demo(argc, argv, &o)) {
      usage();
      return 2;
    }
    return run_demo(o);
  }
  usage();
  return 2;
}
