// hostsim: loads the plug-in module as the scoring host does and drives it.
//   hostsim info MODULE      the plug-in's info and lifecycle
//   hostsim demo [options]   the setup dialog, then a whole game against the ghost
//   hostsim soak [options]   many setup-game-release cycles in this one process, with what
//                            the process holds measured after every release
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/resource.h"
#include "tools/hostsim/demo_args.h"
#include "tools/hostsim/game.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/peek.h"
#include "tools/hostsim/soak.h"
#include "tools/hostsim/transcript.h"
#include "tools/hostsim/typed_score.h"
#include "tools/ui_driver/ui_driver.h"

namespace {
const char kVersion[] = "hostsim 1.1";

void cancel_dialog(ui_run *run, void * /*user*/) {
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
  char info[INFO_MIN_SIZE + 512];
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
  std::printf("setup event = %d (dialog %s), context %s, game %s\n", setup,
              driven ? "opened and cancelled" : "not seen",
              hostsim_context(&h) ? "created" : "not created",
              h.start_game_count ? "started" : "not started");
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

std::string exe_folder() {
  char path[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return ".";
  return folder_of(path);
}

// ---------------------------------------------------------------------------------------------
// demo
// ---------------------------------------------------------------------------------------------
struct demo_drive {
  const demo_options *o;
  std::string signal_file, done_file;
  std::string chosen_player;
  std::string chosen_start;
  std::string note;  // what the driver chose on its own, for the person to read
};

void set_box(HWND dialog, int id, bool want) {
  if ((ui_is_checked(dialog, id) == 1) != want) ui_click(dialog, id);
}

// The first item whose text equals text, ignoring case as ghost play compares names.
int select_ignoring_case(HWND dialog, int id, const char *text) {
  int n = ui_combo_count(dialog, id);
  for (int i = 0; i < n; ++i) {
    char item[256];
    ui_combo_item(dialog, id, i, item, sizeof item);
    if (lstrcmpiA(item, text) == 0) return ui_combo_select_index(dialog, id, i);
  }
  return -1;
}

std::string listed_items(HWND dialog, int id) {
  std::string listed;
  int n = ui_combo_count(dialog, id);
  for (int i = 0; i < n; ++i) {
    char text[256];
    ui_combo_item(dialog, id, i, text, sizeof text);
    listed += std::string(i ? ", \"" : "\"") + text + "\"";
  }
  return listed;
}

void drive_demo_dialog(ui_run *run, void *arg) {
  demo_drive *d = static_cast<demo_drive *>(arg);
  const demo_options &o = *d->o;
  HWND dialog = ui_wait_dialog(run, run->owner, 20000);
  if (!dialog) return;
  char text[MAX_PATH];
  if (ui_combo_count(dialog, IDC_START_SCORE) == 0) {
    ui_fail(run, "the folder holds no won leg the plug-in can read");
    return;
  }
  if (o.start > 0) {
    std::snprintf(text, sizeof text, "%d", o.start);
    if (ui_combo_select_text(dialog, IDC_START_SCORE, text) < 0) {
      ui_fail(run, "the folder holds no leg with start score %d; it has %s", o.start,
              listed_items(dialog, IDC_START_SCORE).c_str());
      return;
    }
  } else if (ui_combo_selection(dialog, IDC_START_SCORE) < 0) {
    ui_combo_select_index(dialog, IDC_START_SCORE, 0);
    ui_combo_item(dialog, IDC_START_SCORE, 0, text, sizeof text);
    d->note += std::string("  The folder holds no leg at 501: the first start score listed, ") +
               text + ", was taken.\n";
  }
  if (!o.player.empty()) {
    if (select_ignoring_case(dialog, IDC_PLAYER, o.player.c_str()) < 0) {
      std::string listed = listed_items(dialog, IDC_PLAYER);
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
      ui_fail(run, "the dialog refused Game On: %s", box);
      return;
    }
    Sleep(50);
  }
  if (IsWindow(dialog)) ui_fail(run, "the dialog did not close after Game On");
}

int ask_score(void * /*user*/, const game_turn_view *v) {
  for (;;) {
    std::printf("Leg %d, round %d: you need %d, the ghost %d. Your score (q to stop): ", v->leg,
                v->round, v->remaining, v->ghost_remaining);
    std::fflush(stdout);
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) {
      std::printf("\n");
      return -1;
    }
    if (!std::strchr(line, '\n') && !std::feof(stdin)) {
      int c;
      while ((c = std::getchar()) != '\n' && c != EOF) {
      }
      std::printf("  that line is too long: type the score of your visit (0 to 180)\n");
      continue;
    }
    int score = 0;
    std::string why;
    switch (typed_score_read(line, v->remaining, &score, &why)) {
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

void report_turn(void * /*user*/, const game_turn_done *t) {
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
void print_leg(void * /*user*/, const game_transcript *t) {
  std::fputs(transcript_leg(*t, t->legs.back()).c_str(), stdout);
  std::fflush(stdout);
}

bool write_settings(const demo_options &o, const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written =
      std::fprintf(f,
                   "[CSV]\r\npath=%s\r\n[OPTION]\r\nstart_score=%d\r\nname=%s\r\nrandom=%d\r\n"
                   "hidden=%d\r\nfirst=%d\r\n",
                   o.folder.c_str(), o.start > 0 ? o.start : 501, o.player.c_str(),
                   o.random ? 1 : 0, o.hidden ? 1 : 0, o.first ? 0 : 1) > 0;
  return std::fclose(f) == 0 && written;
}

const char *yes_no(bool b) { return b ? "yes" : "no"; }

// NOLINTNEXTLINE(readability-function-size): one step after another; to be told in steps.
int run_demo(demo_options o) {
  if (o.module.empty()) o.module = exe_folder() + "\\x7r_ghost.x7r";
  o.module = full_path(o.module);
  if (!file_exists(o.module)) {
    std::fprintf(stderr, "hostsim: no module at %s\n", o.module.c_str());
    return 1;
  }
  if (o.folder.empty()) o.folder = folder_of(o.module) + "\\matches";
  o.folder = full_path(o.folder);
  DWORD attributes = GetFileAttributesA(o.folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    std::fprintf(stderr, "hostsim: the match folder %s does not exist\n", o.folder.c_str());
    return 1;
  }
  std::string dir = folder_of(o.module);
  std::string ini = dir + "\\x7r_ghost.ini";
  if (!write_settings(o, ini)) {
    std::fprintf(stderr, "hostsim: cannot write %s\n", ini.c_str());
    return 1;
  }
  // Which file each record came from: the folder check lists the files in the plug-in's order.
  std::vector<listed_file> files;
  bool files_known = peek_run_listing(exe_folder() + "\\x7r_ghost_check.exe", o.folder, &files);
  peek_sources sources = {files_known ? &files : nullptr};

  hostsim h;
  std::string error;
  if (!hostsim_open(&h, o.module.c_str(), &error)) {
    std::fprintf(stderr, "hostsim: %s\n", error.c_str());
    return 1;
  }
  bool seeded = o.seed_given && hostsim_seed_clock(&h, o.seed);
  game_prepare_setup(&h, "You");
  hostsim_set_mode(&h, o.mode);

  std::printf("x7r_ghost demo\n");
  std::printf("  module:   %s\n", o.module.c_str());
  std::printf("  settings: %s\n", ini.c_str());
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

  demo_drive drive;
  drive.o = &o;
  drive.signal_file = dir + "\\dialog-open.signal";
  drive.done_file = dir + "\\dialog-shot.done";
  DeleteFileA(drive.signal_file.c_str());
  DeleteFileA(drive.done_file.c_str());
  std::fflush(stdout);
  if (o.interactive) {
    std::printf("The setup dialog is open: choose and press Game On.\n");
    std::fflush(stdout);
    hostsim_event(&h, EVENT_SETUP);
  } else {
    ui_run run;
    ui_run_start(&run, h.host_window, drive_demo_dialog, &drive);
    hostsim_event(&h, EVENT_SETUP);
    if (!ui_run_finish(&run)) {
      std::fprintf(stderr, "hostsim: the setup dialog could not be confirmed: %s\n", run.failure);
      hostsim_event(&h, EVENT_RELEASE);
      hostsim_close(&h);
      return 1;
    }
    std::printf("  dialog:   start score %s, player %s, Player is Random: %s, Name is Hidden: "
                "%s, Ghost is First: %s\n",
                drive.chosen_start.c_str(),
                drive.chosen_player.empty() ? "(none)" : drive.chosen_player.c_str(),
                yes_no(o.random), yes_no(o.hidden), yes_no(o.first));
    std::fputs(drive.note.c_str(), stdout);
  }

  if (h.start_game_count == 0) {
    std::printf("The setup dialog was not confirmed: no game was started.\n");
    hostsim_event(&h, EVENT_RELEASE);
    hostsim_close(&h);
    return 1;
  }
  int ghost = game_ghost_player(&h);
  int records = peek_record_count(&h);
  std::printf("Game On: the plug-in read %d won leg%s from the folder and started the game.\n",
              records, records == 1 ? "" : "s");
  if (ghost >= 0) {
    const char *who = hostsim_setup_name(&h, ghost);
    if (o.random && !o.hidden)
      std::printf("The ghost is player %d, a random player drawn from the folder at %d; you are "
                  "player %d.\n",
                  ghost + 1, hostsim_setup_start_score(&h, ghost), 2 - ghost);
    else
      std::printf("The ghost is player %d, \"%s\" at %d; you are player %d.\n", ghost + 1, who,
                  hostsim_setup_start_score(&h, ghost), 2 - ghost);
  }
  std::fflush(stdout);

  game_options go;
  game_default_options(&go);
  go.legs = o.legs;
  go.seed = o.seed;
  go.treble_percent = o.skill;
  go.alternate_start = o.alternate;
  go.peek = peek_replay;
  go.peek_user = &sources;
  go.on_leg = print_leg;
  go.keep_legs = false;
  if (o.interactive || o.type_scores) {
    go.human = ask_score;
    go.on_turn = report_turn;
  }
  game_transcript t;
  game_play(&h, go, &t);
  std::fputs(transcript_result(t).c_str(), stdout);
  std::printf("Release event sent; the plug-in context is %s.\n",
              hostsim_context(&h) ? "still there" : "gone");
  hostsim_close(&h);
  return t.ok || t.quit ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// soak
// ---------------------------------------------------------------------------------------------
struct soak_args {
  std::string module;  // empty: x7r_ghost.x7r beside hostsim.exe
  std::string folder;  // empty: the "samples" folder beside hostsim.exe
  int cycles;
  int warm_up;         // -1: the default for the number of cycles
  uint32_t seed;
  bool each;           // print the figures after every release
};

bool whole_number(const char *text, unsigned long low, unsigned long high, unsigned long *out) {
  if (!text || !*text) return false;
  unsigned long v = 0;
  for (const char *p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    unsigned long d = static_cast<unsigned long>(*p - '0');
    if (v > (high - d) / 10) return false;
    v = v * 10 + d;
  }
  if (v < low) return false;
  *out = v;
  return true;
}

bool soak_parse(int argc, char **argv, soak_args *a, std::string *error) {
  a->cycles = 1000;
  a->warm_up = -1;
  a->seed = 20261218;
  a->each = false;
  for (int i = 2; i < argc; ++i) {
    const std::string opt = argv[i];
    const bool has_value = i + 1 < argc;
    unsigned long v = 0;
    if (opt == "--each") {
      a->each = true;
    } else if (opt == "--module" || opt == "--folder") {
      if (!has_value || !*argv[i + 1]) {
        *error = opt + " needs a value";
        return false;
      }
      (opt == "--module" ? a->module : a->folder) = argv[++i];
    } else if (opt == "--cycles" || opt == "--warm-up" || opt == "--seed") {
      if (!has_value) {
        *error = opt + " needs a value";
        return false;
      }
      const char *text = argv[++i];
      const unsigned long low = opt == "--cycles" ? 1 : 0;
      const unsigned long high = opt == "--seed" ? 4294967295ul : 1000000ul;
      if (!whole_number(text, low, high, &v)) {
        *error = opt + " takes a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not \"" + text + "\"";
        return false;
      }
      if (opt == "--cycles") a->cycles = static_cast<int>(v);
      else if (opt == "--warm-up") a->warm_up = static_cast<int>(v);
      else a->seed = static_cast<uint32_t>(v);
    } else {
      *error = "unknown option \"" + opt + "\"";
      return false;
    }
  }
  if (a->warm_up < 0) a->warm_up = a->cycles >= 20 ? 5 : a->cycles / 4;
  if (a->warm_up >= a->cycles) {
    *error = "--warm-up must be smaller than --cycles";
    return false;
  }
  return true;
}

// The soak loads its own copy of the module from a fresh folder under %TEMP%, with a settings
// file that points at the match folder, so nothing is written beside the original module.
int run_soak(soak_args a) {
  if (a.module.empty()) a.module = exe_folder() + "\\x7r_ghost.x7r";
  if (a.folder.empty()) a.folder = exe_folder() + "\\samples";
  a.module = full_path(a.module);
  a.folder = full_path(a.folder);
  if (!file_exists(a.module)) {
    std::fprintf(stderr, "hostsim soak: no module at %s\n", a.module.c_str());
    return 1;
  }
  DWORD attributes = GetFileAttributesA(a.folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    std::fprintf(stderr, "hostsim soak: the match folder %s does not exist\n", a.folder.c_str());
    return 1;
  }
  char temp[MAX_PATH];
  DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) {
    std::fprintf(stderr, "hostsim soak: no temporary folder\n");
    return 1;
  }
  const std::string work = std::string(temp) + "x7r_soak_" +
                           std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(GetTickCount());
  const std::string module = work + "\\x7r_ghost.x7r";
  const std::string ini = work + "\\x7r_ghost.ini";
  demo_options settings = {};
  settings.folder = a.folder;
  settings.start = 501;
  settings.random = settings.hidden = settings.first = false;
  if (!CreateDirectoryA(work.c_str(), nullptr) ||
      !CopyFileA(a.module.c_str(), module.c_str(), FALSE) || !write_settings(settings, ini)) {
    std::fprintf(stderr, "hostsim soak: cannot prepare %s\n", work.c_str());
    RemoveDirectoryA(work.c_str());
    return 1;
  }
  std::printf("x7r_ghost soak\n  module: %s\n  folder: %s\n  seed:   %lu\n", a.module.c_str(),
              a.folder.c_str(), static_cast<unsigned long>(a.seed));
  std::fflush(stdout);

  int rc = 1;
  hostsim h;
  std::string error;
  if (!hostsim_open(&h, module.c_str(), &error)) {
    std::fprintf(stderr, "hostsim soak: %s\n", error.c_str());
  } else {
    hostsim_seed_clock(&h, a.seed);
    game_prepare_setup(&h, "You");
    soak_report report;
    const DWORD began = GetTickCount();
    const bool ran = soak_run(&h, a.cycles, a.warm_up, a.seed, &report);
    const DWORD took = GetTickCount() - began;
    if (a.each)
      for (size_t i = 0; i < report.after.size(); ++i)
        std::printf("after cycle %u: %ld bytes, %ld blocks, %ld handles, %ld USER, %ld GDI\n",
                    static_cast<unsigned>(i + 1), report.after[i].heap_bytes,
                    report.after[i].heap_blocks, report.after[i].handles,
                    report.after[i].user_objects, report.after[i].gdi_objects);
    std::fputs(soak_format(report).c_str(), stdout);
    std::printf("time: %.1f s, %.0f ms a cycle\n", took / 1000.0,
                report.cycles ? static_cast<double>(took) / report.cycles : 0.0);
    const std::string verdict = ran ? soak_verdict(report) : std::string();
    if (!ran) {
      std::printf("FAILED: %s\n", report.error.c_str());
    } else if (!verdict.empty()) {
      std::printf("FAILED: the process does not come back to its baseline:\n%s", verdict.c_str());
    } else {
      std::printf("steady: every figure back at the baseline after every release\n");
      rc = 0;
    }
    hostsim_close(&h);
  }
  DeleteFileA(ini.c_str());
  DeleteFileA(module.c_str());
  RemoveDirectoryA(work.c_str());
  return rc;
}

void usage(FILE *to) {
  std::fprintf(to,
               "usage:\n"
               "  hostsim info MODULE\n"
               "  hostsim demo [--module M] [--folder F] [--player P] [--start N] [--random]\n"
               "               [--hidden] [--first] [--legs N] [--mode N] [--seed N]\n"
               "               [--skill PERCENT] [--alternate] [--interactive] [--type-scores]\n"
               "               [--screenshot-pause]\n"
               "  hostsim soak [--cycles N] [--warm-up N] [--seed N] [--module M] [--folder F]\n"
               "               [--each]\n"
               "  hostsim --interactive [demo options]   (the same as demo --interactive)\n"
               "  hostsim --help | --version\n");
}

// Console handler: Ctrl-C or a closed console ends the game at once, with the plug-in
// released by the process exit.
BOOL WINAPI on_console_event(DWORD /*event*/) {
  std::fflush(stdout);
  ExitProcess(130);
  return TRUE;
}
}  // namespace

int main(int argc, char **argv) {
  // The transcript ends its lines with LF alone, on every side of a pipe.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleCtrlHandler(on_console_event, TRUE);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return run_info(argv[2]);
  bool short_form = argc >= 2 && std::strcmp(argv[1], "--interactive") == 0;
  if (short_form || (argc >= 2 && std::strcmp(argv[1], "demo") == 0)) {
    demo_options o = {};
    std::string error;
    if (!demo_parse(argc, argv, short_form ? 1 : 2, &o, &error)) {
      std::fprintf(stderr, "hostsim demo: %s\n", error.c_str());
      if (error.compare(0, 14, "unknown option") == 0) usage(stderr);
      return 2;
    }
    return run_demo(o);
  }
  if (argc >= 2 && std::strcmp(argv[1], "soak") == 0) {
    if (argc == 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
      usage(stdout);
      return 0;
    }
    soak_args a;
    std::string error;
    if (!soak_parse(argc, argv, &a, &error)) {
      std::fprintf(stderr, "hostsim soak: %s\n", error.c_str());
      if (error.compare(0, 14, "unknown option") == 0) usage(stderr);
      return 2;
    }
    return run_soak(a);
  }
  if (argc >= 2 && std::strcmp(argv[1], "info") != 0)
    std::fprintf(stderr, "hostsim: unknown command \"%s\"\n", argv[1]);
  usage(stderr);
  return 2;
}
