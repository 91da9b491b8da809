// DEMO AID, NOT PART OF THE HOST. The real host cannot see inside the plug-in, and nothing here
// decides anything in the game: these functions only let the demo's transcript say which
// recorded leg the ghost replays and which match file it came from. They read the plug-in's
// context through the pointer in the host's plug-in record.
#pragma once
#include <string>
#include <vector>

#include "tools/hostsim/game.h"
#include "tools/hostsim/host.h"

// One line of the folder check's listing: a .csv file and the won legs the plug-in takes from
// it, in the order the plug-in reads the files.
struct listed_file {
  int legs;
  std::string name;
};

// Reads the listing printed by `x7r_ghost_check.exe --list FOLDER`: one line per file,
// "<won legs>\t<file name>", LF or CR LF line ends. False (and *files empty) when a line does
// not have that form.
bool peek_parse_listing(const std::string &text, std::vector<listed_file> *files);

// The file that record index of the library came from: the library holds each file's legs in
// listing order, so the index is counted off against the per-file leg counts. Empty when the
// index lies beyond the listing.
std::string peek_file_of_record(const std::vector<listed_file> &files, int index);

// Runs check_exe --list folder and reads its listing. False when the program is missing, fails
// (exit code 2) or prints something else; exit code 1 (no legs) gives an empty listing.
bool peek_run_listing(const std::string &check_exe, const std::string &folder,
                      std::vector<listed_file> *files);

// What peek_replay needs: the listing of the folder the plug-in read (null: files unknown).
struct peek_sources {
  const std::vector<listed_file> *files;
};

// A game_peek_fn: fills in replay from the plug-in's context (record index, the record, the
// ghost's name) and the source file from the peek_sources at user (may be null).
void peek_replay(void *user, const hostsim *h, int ghost_player, game_replay *replay);

// Won legs in the plug-in's record library; -1 when there is no context.
int peek_record_count(const hostsim *h);
