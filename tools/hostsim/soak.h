// The soak: many games in one host process, each a whole cycle of the plug-in's life as the
// scoring host runs it: the setup event with the real dialog driven to "Game On", the game
// start inside HOST_START_GAME, legs of turns, and the release event. The choices of every
// cycle (the three boxes, the host's mode word, the start score, the player, the legs) are
// drawn from a seed, so a run repeats.
//
// Each cycle takes one of the dialog's paths (Game On; Cancel; a Game On refused for want of a
// player, then one accepted; Browse to another folder and back, then Game On), and between
// cycles the match folder may change: a file added, one removed again, one rewritten, one held
// open by another program so that it cannot be read, a folder named like a match file.
//
// After every release the host measures two things, as any host can see them from outside the
// plug-in. What the module itself holds, counted at its imports (holdings.h): it must stand
// exactly where it stood before the first cycle after every release, on any implementation.
// And what the whole process holds: the bytes and blocks in use on every heap of the process,
// the kernel handles, and the USER and GDI objects. Those include the platform's own caches
// (fonts and glyphs, the shell's lists, the dialog manager's), which a platform fills lazily and
// may let grow for a long time, so they are judged by a rule on their growth (soak_verdict).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hostsim/holdings.h"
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

// The dialog's path in one cycle.
enum soak_path {
  SOAK_GAME_ON,       // the choices made, Game On
  SOAK_CANCEL,        // the choices made, Cancel: no game
  SOAK_REFUSED,       // Game On with no player and Player is Random off (refused with a
                      // message), then the choices made and Game On
  SOAK_BROWSE,        // Browse to the other folder, Browse back, the choices made, Game On
  SOAK_PATHS
};

// What changes in the match folder before a cycle.
enum soak_change {
  SOAK_UNCHANGED,
  SOAK_ADD_FILE,      // a match file added (or written anew when it is there)
  SOAK_REMOVE_FILE,   // the added file removed
  SOAK_LOCK_FILE,     // the added file held open without sharing for the cycle: it cannot be read
  SOAK_ADD_FOLDER,    // a folder whose name ends like a match file's, removed the cycle after
  SOAK_CHANGES
};

const char *soak_path_name(soak_path path);
const char *soak_change_name(soak_change change);

// The choices of one cycle, drawn before its setup event.
struct soak_choice {
  soak_path path;
  soak_change change;
  bool random, hidden, first;
  int32_t mode;       // the host's mode word: 0 or 1
  uint32_t start_pick;   // the start score: this modulo the number listed
  uint32_t player_pick;  // the player: this modulo the number listed (0 listed: none)
  int legs;           // 1 to 3
  uint32_t human_seed;
};

// Draws the next cycle's choices from *state (xorshift32, never 0).
soak_choice soak_draw(uint32_t *state);

// The folders of a soak: the match folder that the module's settings name, which the soak may
// change between cycles, and another one for Browse. Empty strings: the folder is not changed
// and Browse is not taken (a cycle drawn for it goes through Game On).
struct soak_folders {
  std::string matches;
  std::string other;
};

// Makes the change before a cycle in folders->matches; *held is a file the soak holds open
// (closed, and set to INVALID_HANDLE_VALUE, at the next call). False, with the reason, when the
// folder could not be changed.
bool soak_change_folder(const soak_folders &folders, soak_change change, HANDLE *held,
                        std::string *error);

// One cycle on h, whose module (loaded or linked) reads its match folder from its settings:
// the setup event with the dialog driven by choice along its path, the game (when the path
// starts one) and the release. False, with the reason in *error, when the dialog could not be
// driven along the path, a game was started or not started against the path, the game stopped
// early, or the plug-in's context is still on the record after release.
bool soak_cycle(hostsim *h, const soak_choice &choice, const soak_folders &folders,
                std::string *error);

struct soak_report {
  bool module_counted;    // the module's holdings were counted at its imports
  holdings_reach reach;
  module_holdings module_start;                // after loading, before the first cycle
  std::vector<module_holdings> module_after;   // after each cycle's release
  int paths[SOAK_PATHS];                       // cycles run along each path
  int changes[SOAK_CHANGES];                   // and after each change of the folder
  int cycles;        // cycles run to the end
  int warm_up;       // cycles left out of the comparison
  soak_figures before;    // after loading, before the first cycle
  soak_figures baseline;  // after the release of the last warm-up cycle
  soak_figures highest;   // the highest of each figure after a release past the warm-up
  soak_figures lowest;    // the lowest likewise
  soak_sources sources;
  std::vector<soak_figures> after;   // after each cycle's release
  std::string error;                 // why the run stopped early; empty when it did not
};

// Runs cycles cycles on h from seed. When h has a loaded module, its imports are pointed at the
// counters of holdings.h for the run (and back after it). The first warm_up cycles are run but
// their process-wide figures not compared: the platform fills caches of its own on the first
// dialogs and games (fonts, classes, the heap's own lists, the folder chooser's). The warm-up
// cycles take the paths and the folder's changes in turn, whatever was drawn, so that each is
// taken once before the comparison starts. False when a cycle failed (report->error).
bool soak_run(hostsim *h, int cycles, int warm_up, uint32_t seed, const soak_folders &folders,
              soak_report *report);

// The process-wide rule. The compared cycles (past the warm-up) are cut into thirds, and each
// figure's median over the last third is set against its median over the first. The medians
// pass over what the platform makes lazily or keeps for a moment (a count one or four off for a
// cycle or a few); a cache that settles rises early and then stands; a leak rises by its size
// in every cycle. A count (heap blocks, handles, USER and GDI objects) fails when it rose by
// more than SOAK_COUNT_ALLOWANCE plus one for every SOAK_CYCLES_PER_OBJECT cycles between the
// middles of the two thirds: one object left behind per cycle rises by one per cycle and fails
// from about 17 compared cycles on; a platform table stepping up every 20 or more cycles passes.
// The heap's bytes fail when they rose by more than SOAK_BYTE_ALLOWANCE plus
// SOAK_BYTES_PER_CYCLE for every cycle between the middles: a table of the platform's that
// doubles moves tens of kilobytes at once, a block leaked per cycle shows in the blocks.
// Under SOAK_FEWEST_JUDGED cycles after the warm-up the rule could not tell one object per
// cycle from the allowance, and the first cycles carry what the platform makes on first use:
// the process's figures are then printed but not judged.
enum {
  SOAK_FEWEST_JUDGED = 17,
  SOAK_COUNT_ALLOWANCE = 8,
  SOAK_CYCLES_PER_OBJECT = 4,
  SOAK_BYTE_ALLOWANCE = 128 * 1024,
  SOAK_BYTES_PER_CYCLE = 1024
};

// Empty when the module's holdings after every release stand exactly where they stood before
// the first cycle and no process-wide figure broke the rule above; otherwise one line for each
// holding that moved (with the first cycle where it did) and each figure that grew.
std::string soak_verdict(const soak_report &report);
// Whether the process's figures are judged at all: enough cycles after the warm-up.
bool soak_process_judged(const soak_report &report);

// The medians of each process-wide figure over the first and the last third of the compared
// cycles, and the cycles between the middles of the two thirds (0 when fewer than 3 cycles
// were compared: nothing to judge).
void soak_thirds(const soak_report &report, soak_figures *first, soak_figures *last,
                 int *distance);

// The figures as printed by `hostsim soak`.
std::string soak_format(const soak_report &report);
