// The soak: many games in one host process, each a whole cycle of the plug-in's life as the
// scoring host runs it: the setup event with the real dialog driven to "Game On", the game
// start inside HOST_START_GAME, legs of turns, and the release event. The choices of every
// cycle (the three boxes, the host's mode word, the start score, the player, the legs) are
// drawn from a seed, so a run repeats.
//
// After every release the host measures what the process holds, as any host can see it from
// outside the plug-in: the bytes and blocks in use on every heap of the process (the plug-in's
// memory comes from the local heap), the kernel handles, and the USER and GDI objects. The
// figures must come back to the baseline after every release and must not grow over the run.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hostsim/host.h"

// What the process holds at one moment.
struct soak_figures {
  long heap_bytes;   // bytes in busy blocks over every heap of the process
  long heap_blocks;  // busy blocks over every heap of the process
  long handles;      // kernel handles
  long user_objects;
  long gdi_objects;
};

// Where each count came from: the platform's own counter (GetProcessHandleCount,
// GetGuiResources) when it answers, otherwise a count made here (see soak_measure).
struct soak_sources {
  const char *handles;
  const char *user_objects;
  const char *gdi_objects;
};

// Measures the process. The platform's counters are used when they answer with a count; where
// one answers 0 (a platform without the counter), the count is made by other means: handles
// by probing the handle values with GetHandleInformation, USER objects as the windows of the
// process, GDI objects by asking GetObjectType for each entry of the handle table.
void soak_measure(soak_figures *f, soak_sources *sources);

// The choices of one cycle, drawn before its setup event.
struct soak_choice {
  bool random, hidden, first;
  int32_t mode;       // the host's mode word: 0 or 1
  uint32_t start_pick;   // the start score: this modulo the number listed
  uint32_t player_pick;  // the player: this modulo the number listed (0 listed: none)
  int legs;           // 1 to 3
  uint32_t human_seed;
};

// Draws the next cycle's choices from *state (xorshift32, never 0).
soak_choice soak_draw(uint32_t *state);

// One cycle on h, whose module (loaded or linked) reads its match folder from its settings:
// the setup event with the dialog driven by choice, the game and the release. False, with the
// reason in *error, when the dialog could not be driven to "Game On", no game was started, the
// game stopped early, or the plug-in's context is still on the record after release.
bool soak_cycle(hostsim *h, const soak_choice &choice, std::string *error);

struct soak_report {
  int cycles;        // cycles run to the end
  int warm_up;       // cycles left out of the comparison
  soak_figures before;    // after loading, before the first cycle
  soak_figures baseline;  // after the release of the last warm-up cycle
  soak_figures highest;   // the highest of each figure after a release past the warm-up
  soak_figures lowest;    // the lowest likewise
  soak_figures first_tenth_highest;  // highest of each after the releases of the first tenth
  soak_figures last_tenth_highest;   // and of the last tenth (both past the warm-up)
  soak_sources sources;
  std::vector<soak_figures> after;   // after each cycle's release
  std::string error;                 // why the run stopped early; empty when it did not
};

// Runs cycles cycles on h from seed. The first warm_up cycles are run but not compared: the
// platform fills caches of its own on the first dialogs and games (fonts, classes, the heap's
// own lists). False when a cycle failed (report->error).
bool soak_run(hostsim *h, int cycles, int warm_up, uint32_t seed, soak_report *report);

// A few blocks that the platform keeps between games change their size from one cycle to the
// next (by 2 to 4 bytes under Wine, with the number of blocks unchanged): the heap's bytes may
// stand this far from the baseline. A leaked block still shows in the count of blocks, and a
// block that grows from game to game soon passes the slack.
enum { SOAK_HEAP_BYTE_SLACK = 256 };

// Empty when every figure after every release past the warm-up equals the baseline (the heap's
// bytes within SOAK_HEAP_BYTE_SLACK) and the last tenth is no higher than the first; otherwise
// each figure that moved, with the first cycle where it did.
std::string soak_verdict(const soak_report &report);

// The figures as printed by `hostsim soak`.
std::string soak_format(const soak_report &report);
