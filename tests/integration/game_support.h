// Shared by the setup and game tests: a simulated host around a fresh copy of the real module,
// with a settings file beside it that points at a folder of fixture match files, and a script
// that drives the setup dialog as a user would.
#pragma once
#include <string>
#include <vector>

#include "plugin/context.h"
#include "support/support.h"
#include "tools/hostsim/game.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/peek.h"

struct ghost_host {
  hostsim h;
  std::string dir;     // holds the module and its settings file
  std::string folder;  // the match files
  // The folder's files with their won legs, in the order the plug-in reads them, as the
  // folder check lists them; sources points the transcript's look-up at it.
  std::vector<listed_file> files;
  peek_sources sources;
};

// What the scripted user does in the setup dialog. Texts are selected exactly; null leaves a
// list as the dialog opened it. Boxes: -1 leaves the box, 0 clears it, 1 ticks it.
struct dialog_choice {
  const char *start_score;
  const char *player;
  int random;
  int hidden;
  int ghost_first;
  bool cancel;
  // What the dialog showed when it opened, for checks.
  std::string shown_folder;
  int shown_start_scores;
};

dialog_choice choose(const char *start_score, const char *player, int random, int hidden,
                     int ghost_first);

// Copies the module and the fixture files of fixture_subdir (under tests/fixtures) into a fresh
// folder, writes the settings file (path = the copied folder, then the given OPTION lines)
// and opens the host. The human's name "You" stands in both set-up names.
bool open_ghost_host(ghost_host *g, const char *fixture_subdir, const char *option_lines,
                     std::string *error);
void close_ghost_host(ghost_host *g);

// Sends the setup event while a second thread drives the dialog. Returns the event's result;
// failure receives the driver's complaint (empty when it went as scripted).
int run_setup(ghost_host *g, dialog_choice *choice, std::string *failure);

// The plug-in context on the host's plug-in record (null before setup and after release).
const plugin_context *context_of_host(const ghost_host *g);

// Empty when the ghost's posted scores of the leg are the replayed record's rounds in order and
// each player's scores add up to what the player has left; otherwise what is wrong.
std::string check_leg_replay(const game_leg &leg);

// The listing of folder built with the plug-in's own reader, file by file in listing order:
// what the folder check prints with --list.
std::vector<listed_file> list_folder(const std::string &folder);

// A human who never scores: every leg goes to the ghost, which then has to play each of its
// recorded rounds up to the marked checkout.
game_options zero_human(int legs);
