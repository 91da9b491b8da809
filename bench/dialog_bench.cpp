// Opening the setup dialog on a big archive, beside the raw read of the same files. For each
// archive size, in one process and alternating run by run:
//   raw     the folder listed like the scan and every file read whole into memory;
//   open    the dialog from WM_INITDIALOG to shown: the scan of the saved folder, both lists
//           filled, the selections made, the dialog shown and painted;
//   fill    the two list fills alone on the loaded library, and the same fills with their set
//           of handled texts refused (the plain list check for every record).
// Medians of several runs, side by side, with the ratio open / raw. Exits 1 when a check fails
// or a figure misses its target.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/archive.h"
#include "bench/support/measure.h"
#include "config/settings.h"
#include "config/setup_dialog.h"
#include "plugin/context.h"
#include "plugin/memory.h"
#include "records/record_library.h"

namespace {

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

struct opened {
  double seconds;
  int scores, players, records;
};

// The dialog as the setup step opens it, made modeless so the time to "shown" can be taken.
opened open_dialog(HWND owner, plugin_context *ctx) {
  opened o;
  double t0 = now_seconds();
  HWND dialog = CreateDialogParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), owner,
                                   setup_dialog_proc, reinterpret_cast<LPARAM>(ctx));
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  o.seconds = now_seconds() - t0;
  o.scores = static_cast<int>(SendDlgItemMessageA(dialog, IDC_START_SCORE, CB_GETCOUNT, 0, 0));
  o.players = static_cast<int>(SendDlgItemMessageA(dialog, IDC_PLAYER, CB_GETCOUNT, 0, 0));
  o.records = ctx->record_count;
  DestroyWindow(dialog);
  pump();
  return o;
}

// Both fills on the loaded library; plain = with the fills' sets refused.
double fills(HWND dialog, const plugin_context *ctx, bool plain, int *players) {
  double t0 = now_seconds();
  if (plain) mem_fail_nth(1);
  fill_start_score_list(dialog, ctx);
  if (plain) mem_fail_nth(1);
  fill_player_list(dialog, ctx, g_settings.start_score);
  mem_fail_nth(0);
  double t = now_seconds() - t0;
  *players = static_cast<int>(SendDlgItemMessageA(dialog, IDC_PLAYER, CB_GETCOUNT, 0, 0));
  return t;
}

struct size_case {
  int legs;
  int files;
  int runs;
};
}  // namespace

int main() {
  const size_case cases[] = {{10000, 100, 7}, {100000, 10000, 5}};
  std::memset(&g_settings, 0, sizeof g_settings);
  g_settings.instance = GetModuleHandleA(nullptr);
  g_settings.start_score = 501;
  g_settings.first = 1;
  lstrcpynA(g_settings.name, archive_player_name(0).c_str(), sizeof g_settings.name);
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);

  std::printf("%-7s %-6s %-5s %-12s %-13s %-9s %-13s %-14s %-8s %-7s %s\n", "legs", "files",
              "runs", "raw_ms(med)", "open_ms(med)", "open/raw", "fill_ms(med)",
              "plain_fill_ms", "records", "scores", "players");
  int failures = 0;
  double ratio_big = 0, open_small = 0;
  for (const size_case &c : cases) {
    char name[64];
    std::snprintf(name, sizeof name, "x7r_dialog_bench_%d", c.legs);
    std::string folder = make_temp_folder(name);
    archive_stats stats;
    if (folder.empty() || !generate_archive(folder.c_str(), c.legs, c.files, 11u, &stats)) {
      std::printf("could not write the archive for %d legs\n", c.legs);
      return 1;
    }
    lstrcpynA(g_settings.path, folder.c_str(), sizeof g_settings.path);
    plugin_context ctx;
    std::memset(&ctx, 0, sizeof ctx);
    // One untimed pass of each warms the file cache alike.
    raw_read(folder);
    open_dialog(owner, &ctx);

    HWND dialog = CreateDialogParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), owner,
                                     setup_dialog_proc, reinterpret_cast<LPARAM>(&ctx));
    std::vector<double> raw_times, open_times, fill_times, plain_times;
    opened last = {0, 0, 0, 0};
    int players_set = 0, players_plain = 0;
    for (int run = 0; run < c.runs; ++run) {
      double t0 = now_seconds();
      raw_read(folder);
      raw_times.push_back(now_seconds() - t0);
      last = open_dialog(owner, &ctx);
      open_times.push_back(last.seconds);
      fill_times.push_back(fills(dialog, &ctx, false, &players_set));
      // The plain fills take seconds on the big archive: three runs of them are enough.
      if (run < 3) plain_times.push_back(fills(dialog, &ctx, true, &players_plain));
    }
    DestroyWindow(dialog);
    double raw = median(raw_times), open = median(open_times);
    std::printf("%-7d %-6d %-5d %-12.1f %-13.1f %-9.2f %-13.2f %-14.2f %-8d %-7d %d\n", c.legs,
                c.files, c.runs, raw * 1e3, open * 1e3, open / raw,
                median(fill_times) * 1e3, median(plain_times) * 1e3, last.records, last.scores,
                last.players);
    if (last.records != stats.legs) {
      std::printf("  expected %d records\n", stats.legs);
      ++failures;
    }
    if (players_set != players_plain || players_set != last.players) {
      std::printf("  player lists differ: %d with the set, %d without, %d on opening\n",
                  players_set, players_plain, last.players);
      ++failures;
    }
    if (c.files == 10000) ratio_big = open / raw;
    if (c.files == 100) open_small = open;
    clear_record_library(&ctx);
    remove_folder(folder);
  }
  DestroyWindow(owner);
  int missed = 0;
  missed += !report_at_most("opening / raw read at 100000 legs in 10000 files", ratio_big, 1.5, 2,
                            "");
  missed += !report_at_most("opening at 10000 legs in 100 files", open_small * 1e3, 150, 1, " ms");
  return failures || missed ? 1 : 0;
}
