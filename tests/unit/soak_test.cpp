// The soak's parts: what it measures must see a leak of each kind, its verdict must name a
// figure that moved or grew, and the same cycle as `hostsim soak` runs it, with the entry
// points linked in, must give back every block the plug-in took after each release.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dialog_support.h"
#include "host/host_interface.h"
#include "plugin/memory.h"
#include "plugin/plugin.h"
#include "support/support.h"
#include "tools/hostsim/game.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/soak.h"

namespace {
// One thing left behind between two measurements, and what it must move.
struct leak {
  const char *what;
  long soak_figures::*field;
};

TEST(SoakMeasure, EachKindOfLeakIsSeenAsOneMore) {
  const leak leaks[] = {
      {"a block of the local heap", &soak_figures::heap_blocks},
      {"a kernel handle", &soak_figures::handles},
      {"a window", &soak_figures::user_objects},
      {"a GDI brush", &soak_figures::gdi_objects},
  };
  HWND owner = ui_create_owner(0, 0, 100, 100);
  ASSERT_NE(nullptr, owner);
  // The platform's calls behind the counts take blocks of their own the first time they run.
  soak_figures warm;
  soak_measure(&warm, nullptr);
  soak_measure(&warm, nullptr);
  for (const leak &l : leaks) {
    SCOPED_TRACE(l.what);
    soak_figures before, after;
    soak_measure(&before, nullptr);
    void *block = nullptr;
    HANDLE event = nullptr;
    HWND window = nullptr;
    HBRUSH brush = nullptr;
    if (l.field == &soak_figures::heap_blocks) block = LocalAlloc(LMEM_FIXED, 4000);
    if (l.field == &soak_figures::handles) event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (l.field == &soak_figures::user_objects)
      window = CreateWindowA("STATIC", "left behind", WS_CHILD, 0, 0, 10, 10, owner, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    if (l.field == &soak_figures::gdi_objects) brush = CreateSolidBrush(RGB(1, 2, 3));
    soak_measure(&after, nullptr);
    EXPECT_EQ(before.*l.field + 1, after.*l.field);
    if (block) {
      EXPECT_GE(after.heap_bytes - before.heap_bytes, 4000);
      LocalFree(block);
    }
    if (event) CloseHandle(event);
    if (window) DestroyWindow(window);
    if (brush) DeleteObject(brush);
    soak_figures again;
    soak_measure(&again, nullptr);
    EXPECT_EQ(before.*l.field, again.*l.field);
  }
  DestroyWindow(owner);
}

// A report of cycles whose process-wide figures after each release are given; the first two a
// warm-up. The module's holdings are not counted unless a case sets them.
soak_report report_of(const std::vector<soak_figures> &after) {
  soak_report r;
  r.module_counted = false;
  r.cycles = static_cast<int>(after.size());
  r.warm_up = 2;
  r.after = after;
  r.before = after[0];
  r.baseline = r.highest = r.lowest = after[1];
  return r;
}

TEST(SoakVerdict, TheProcessRuleAllowsWhatSettlesOrPassesAndCatchesOneObjectPerCycle) {
  const soak_figures steady = {100000, 900, 30, 5, 120};
  struct verdict_case {
    const char *what;
    long soak_figures::*field;
    int from, to;    // cycles (1 = first) from..to get change; to 0: to the end
    long change;
    int every;       // 0: change as given; n: change times the cycles since from, every n cycles
    const char *named;  // null: passes
  } const cases[] = {
      {"steady", &soak_figures::handles, 0, 0, 0, 0, nullptr},
      {"a USER object gone for a moment", &soak_figures::user_objects, 16, 18, -1, 0, nullptr},
      {"eight GDI objects made lazily after the warm-up", &soak_figures::gdi_objects, 6, 0, 8, 0, nullptr},
      {"a platform table stepping up a block every 20 cycles", &soak_figures::heap_blocks, 3, 0, 1, 20, nullptr},
      {"a table of the platform's that doubles: 60 KB at once", &soak_figures::heap_bytes, 20, 0, 60000, 0, nullptr},
      {"a block per cycle", &soak_figures::heap_blocks, 3, 0, 1, 1, "the process's heap blocks grew"},
      {"a handle per cycle", &soak_figures::handles, 3, 0, 1, 1, "the process's kernel handles grew"},
      {"a window per cycle", &soak_figures::user_objects, 3, 0, 1, 1, "the process's USER objects grew"},
      {"a brush per cycle", &soak_figures::gdi_objects, 3, 0, 1, 1, "the process's GDI objects grew"},
      {"a block growing by 8 KB a cycle", &soak_figures::heap_bytes, 3, 0, 8192, 1, "the process's heap bytes grew"},
  };
  for (int cycles : {42, 300}) {
    for (const verdict_case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(cycles) + " cycles");
      std::vector<soak_figures> after(static_cast<size_t>(cycles), steady);
      if (c.from > 0)
        for (int i = c.from; i <= (c.to ? c.to : cycles); ++i) {
          const long times = c.every ? (i - c.from) / c.every + 1 : 1;
          after[static_cast<size_t>(i - 1)].*c.field += c.change * times;
        }
      std::string verdict = soak_verdict(report_of(after));
      if (!c.named) {
        EXPECT_EQ("", verdict);
      } else {
        EXPECT_NE(std::string::npos, verdict.find(c.named)) << verdict;
      }
    }
  }
}

// Over a few cycles the first carry what the platform makes on first use (ten GDI objects
// under one implementation): the process is not judged there, the module's count still is.
TEST(SoakVerdict, TooFewCyclesForTheProcessRule) {
  const soak_figures steady = {100000, 900, 30, 5, 120};
  for (int cycles : {3, 2 + SOAK_FEWEST_JUDGED - 1, 2 + SOAK_FEWEST_JUDGED}) {
    SCOPED_TRACE(std::to_string(cycles) + " cycles");
    std::vector<soak_figures> after(static_cast<size_t>(cycles), steady);
    for (int i = 0; i < cycles; ++i) after[static_cast<size_t>(i)].gdi_objects += 10 * i;
    soak_report r = report_of(after);
    const bool judged = cycles - r.warm_up >= SOAK_FEWEST_JUDGED;
    EXPECT_EQ(judged, soak_process_judged(r));
    EXPECT_EQ(judged, soak_verdict(r).find("the process's GDI objects grew") != std::string::npos)
        << soak_verdict(r);
  }
}

TEST(SoakVerdict, TheModulesHoldingsMustStandExactlyWhereTheyStarted) {
  const soak_figures steady = {100000, 900, 30, 5, 120};
  struct holding_case {
    const char *what;
    holding_kind kind;  // HOLDING_KINDS: the heap's bytes
    int cycle;          // from this cycle on (1 = first); 0: never
    long change;
    const char *named;
  } const cases[] = {
      {"nothing kept", HOLDING_HEAP_BLOCKS, 0, 0, nullptr},
      {"a block from cycle 1", HOLDING_HEAP_BLOCKS, 1, 1,
       "the module's heap blocks: 1 after the release of cycle 1, 0 at the start\n"},
      {"a find handle from cycle 7", HOLDING_FIND_HANDLES, 7, 1,
       "the module's find handles: 1 after the release of cycle 7, 0 at the start\n"},
      {"a brush from cycle 30", HOLDING_GDI_OBJECTS, 30, 1,
       "the module's GDI objects: 1 after the release of cycle 30, 0 at the start\n"},
      {"the cursor left changed", HOLDING_CURSOR, 2, 1,
       "the module's cursor: 1 after the release of cycle 2, 0 at the start\n"},
      {"a block grown by 4 bytes", HOLDING_KINDS, 12, 4,
       "the module's heap bytes: 4 after the release of cycle 12, 0 at the start\n"},
      {"a class unregistered once too often", HOLDING_WINDOW_CLASSES, 5, -1,
       "the module's window classes: -1 after the release of cycle 5, 0 at the start\n"},
  };
  for (const holding_case &c : cases) {
    SCOPED_TRACE(c.what);
    soak_report r = report_of(std::vector<soak_figures>(40, steady));
    r.module_counted = true;
    module_holdings none;
    std::memset(&none, 0, sizeof none);
    for (int k : {HOLDING_HEAP_BLOCKS, HOLDING_KERNEL_HANDLES, HOLDING_FIND_HANDLES,
                  HOLDING_WINDOWS, HOLDING_CURSOR})
      none.taken[k] = 1;
    r.module_start = none;
    r.module_after.assign(40, none);
    if (c.cycle > 0)
      for (size_t i = static_cast<size_t>(c.cycle - 1); i < r.module_after.size(); ++i) {
        if (c.kind == HOLDING_KINDS) r.module_after[i].heap_bytes += c.change;
        else r.module_after[i].held[c.kind] += c.change;
      }
    std::string verdict = soak_verdict(r);
    if (!c.named) EXPECT_EQ("", verdict);
    else EXPECT_EQ(c.named, verdict);
  }
  // A count that never saw the module read its folder would miss its leaks as well.
  soak_report r = report_of(std::vector<soak_figures>(40, steady));
  r.module_counted = true;
  std::memset(&r.module_start, 0, sizeof r.module_start);
  r.module_after.assign(40, r.module_start);
  r.module_after.back().taken[HOLDING_HEAP_BLOCKS] = 5;
  r.module_after.back().taken[HOLDING_KERNEL_HANDLES] = 5;
  r.module_after.back().taken[HOLDING_WINDOWS] = 5;
  r.module_after.back().taken[HOLDING_CURSOR] = 5;
  EXPECT_EQ("the module was never seen taking find handles at its imports: the count misses them\n",
            soak_verdict(r));
}

TEST(SoakDraw, TheSameSeedDrawsTheSameCyclesAndEveryChoiceComesUp) {
  uint32_t a = 4711, b = 4711;
  bool seen_random = false, seen_fixed = false, seen_hidden = false, seen_first = false,
       seen_mode[2] = {false, false}, seen_legs[4] = {false, false, false, false};
  for (int i = 0; i < 200; ++i) {
    soak_choice x = soak_draw(&a), y = soak_draw(&b);
    ASSERT_EQ(x.random, y.random);
    ASSERT_EQ(x.start_pick, y.start_pick);
    ASSERT_EQ(x.player_pick, y.player_pick);
    ASSERT_EQ(x.human_seed, y.human_seed);
    ASSERT_TRUE(x.legs >= 1 && x.legs <= 3) << x.legs;
    ASSERT_TRUE(x.mode == 0 || x.mode == 1) << x.mode;
    EXPECT_FALSE(x.hidden && !x.random);
    (x.random ? seen_random : seen_fixed) = true;
    seen_hidden = seen_hidden || x.hidden;
    seen_first = seen_first || x.first;
    seen_mode[x.mode] = true;
    seen_legs[x.legs] = true;
  }
  EXPECT_TRUE(seen_random && seen_fixed && seen_hidden && seen_first);
  EXPECT_TRUE(seen_mode[0] && seen_mode[1]);
  EXPECT_TRUE(seen_legs[1] && seen_legs[2] && seen_legs[3]);
}

// The cycle of `hostsim soak` around the linked entry points: after every release the plug-in
// has freed every block it took, whatever the options drawn.
TEST(SoakCycle, EveryBlockThePlugInTookIsFreedAfterEachRelease) {
  reset_settings_for_test("soak_cycle");
  std::string folder = support_temp_folder("soak_matches");
  support_clear_folder(folder);
  for (const char *f : {"games/alice_bob.csv", "games/carol_dave.csv"})
    support_copy_file(support_fixture(f), folder);
  lstrcpynA(g_settings.path, folder.c_str(), sizeof g_settings.path);
  hostsim h;
  std::string error;
  ASSERT_TRUE(hostsim_open_linked(&h, get_plugin_info, x7r_ghost_initialize, x7r_ghost, &error))
      << error;
  game_prepare_setup(&h, "You");
  uint32_t state = 20261218;
  for (int cycle = 1; cycle <= 12; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const mem_counters start = mem_get_counters();
    soak_choice c = soak_draw(&state);
    ASSERT_TRUE(soak_cycle(&h, c, soak_folders(), &error)) << error;
    const mem_counters end = mem_get_counters();
    EXPECT_GT(end.allocations, start.allocations);  // the library and the context were taken
    EXPECT_EQ(end.allocations - start.allocations, end.frees - start.frees);
    EXPECT_EQ(nullptr, hostsim_context(&h));
  }
  hostsim_close(&h);
}
}  // namespace
