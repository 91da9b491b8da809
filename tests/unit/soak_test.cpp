// The soak's parts: what it measures must see a leak of each kind, its verdict must name a
// figure that moved or grew, and the same cycle as `hostsim soak` runs it, with the entry
// points linked in, must give back every block the plug-in took after each release.
#include <gtest/gtest.h>

#include <windows.h>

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

// A report of cycles whose figures after each release are given; the first two a warm-up.
soak_report report_of(const std::vector<soak_figures> &after) {
  soak_report r;
  r.cycles = static_cast<int>(after.size());
  r.warm_up = 2;
  r.after = after;
  r.before = after[0];
  r.baseline = r.highest = r.lowest = after[1];
  r.first_tenth_highest = r.last_tenth_highest = soak_figures{0, 0, 0, 0, 0};
  const int compared = r.cycles - r.warm_up;
  const int tenth = compared >= 10 ? compared / 10 : 1;
  for (int i = r.warm_up; i < r.cycles; ++i) {
    const soak_figures &f = after[static_cast<size_t>(i)];
    const int k = i - r.warm_up;
    soak_figures *tenths[] = {k < tenth ? &r.first_tenth_highest : nullptr,
                              k >= compared - tenth ? &r.last_tenth_highest : nullptr};
    for (soak_figures *t : tenths) {
      if (!t) continue;
      if (f.heap_bytes > t->heap_bytes) t->heap_bytes = f.heap_bytes;
      if (f.heap_blocks > t->heap_blocks) t->heap_blocks = f.heap_blocks;
      if (f.handles > t->handles) t->handles = f.handles;
      if (f.user_objects > t->user_objects) t->user_objects = f.user_objects;
      if (f.gdi_objects > t->gdi_objects) t->gdi_objects = f.gdi_objects;
    }
  }
  return r;
}

TEST(SoakVerdict, AFigureOffTheBaselineOrGrowingIsNamed) {
  const soak_figures steady = {100000, 900, 30, 5, 120};
  struct verdict_case {
    const char *what;
    int cycle;               // from this cycle (1 = first) on, change applies; 0: never
    long soak_figures::*field;
    long change;
    const char *named;       // null: the run is steady
  } const cases[] = {
      {"steady", 0, &soak_figures::handles, 0, nullptr},
      {"a warm-up that took more", 1, &soak_figures::gdi_objects, -7, nullptr},
      {"the heap's bytes within the slack", 5, &soak_figures::heap_bytes, 4, nullptr},
      {"a block kept from cycle 9", 9, &soak_figures::heap_blocks, 1, "heap blocks: 901 after the release of cycle 9"},
      {"bytes past the slack", 20, &soak_figures::heap_bytes, SOAK_HEAP_BYTE_SLACK + 1, "heap bytes"},
      {"a handle kept from cycle 3", 3, &soak_figures::handles, 1, "kernel handles: 31 after the release of cycle 3"},
      {"a window kept in the last cycle", 40, &soak_figures::user_objects, 1, "USER objects grew"},
      {"a brush freed too often", 12, &soak_figures::gdi_objects, -1, "GDI objects: 119"},
  };
  for (const verdict_case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<soak_figures> after(40, steady);
    if (c.cycle == 1) after[0].*c.field += c.change;  // warm-up only
    else if (c.cycle > 0)
      for (size_t i = static_cast<size_t>(c.cycle - 1); i < after.size(); ++i)
        after[i].*c.field += c.change;
    std::string verdict = soak_verdict(report_of(after));
    if (!c.named) {
      EXPECT_EQ("", verdict);
    } else {
      EXPECT_NE(std::string::npos, verdict.find(c.named)) << verdict;
    }
  }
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
    ASSERT_TRUE(soak_cycle(&h, c, &error)) << error;
    const mem_counters end = mem_get_counters();
    EXPECT_GT(end.allocations, start.allocations);  // the library and the context were taken
    EXPECT_EQ(end.allocations - start.allocations, end.frees - start.frees);
    EXPECT_EQ(nullptr, hostsim_context(&h));
  }
  hostsim_close(&h);
}
}  // namespace
