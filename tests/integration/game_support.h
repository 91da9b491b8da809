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
#include "tools/hostsim/setup_fill.h"

struct ghost_host {
  hostsim h;
  std::string dir;     // holds the module and its settings file
  std::string folder;  // the match files
  // The folder's files with their won legs, in the order the plug-in reads them, as the
  // folder check lists them; sources points the transcript's look-up at it.
  std::vector<listed_file> files;
  peek_sources sources;
};

// What the scripted user does in the setup dialog: the start score and player selected by
// their texts (null leaves a list as the dialog opened it); boxes: -1 leaves the box, 0 clears
// it, 1 ticks it. What the dialog showed lands in the choice too (setup_fill.h).
setup_choice choose(const char *start_score, const char *player, int random, int hidden,
                    int ghost_first);

// Copies the module and the fixture files of fixture_subdir (under tests/fixtures) into a fresh
// folder, writes the settings file beside the module (the copied folder, start_score, name, and
// no box ticked) and opens the host. The human's name "You" stands in both set-up names.
bool open_ghost_host(ghost_host *g, const char *fixture_subdir, int start_score,
                     const char *name, std::string *error);
void close_ghost_host(ghost_host *g);

// Sends the setup event while a second thread fills in the dialog. Returns the event's result;
// failure receives what could not be done as chosen (empty when it went as scripted).
int run_setup(ghost_host *g, setup_choice *choice, std::string *failure);

// The plug-in context on the host's plug-in record (null before setup and after release).
const plugin_context *context_of_host(const ghost_host *g);

// Empty when the ghost's posted scores of the leg are the replayed record's rounds in order and
// each player's scores add up to what the player has left; otherwise what is wrong.
std::string check_leg_replay(const game_leg &leg);

// The listing of folder built with the plug-in's own reader, file by file in the platform's
// listing order (the order the plug-in reads them in): what the folder check prints with --list.
std::vector<listed_file> list_folder(const std::string &folder);

// A human who never scores: every leg goes to the ghost, which then has to play each of its
// recorded rounds up to the marked checkout.
game_options zero_human(int legs);
