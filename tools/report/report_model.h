// What the folder report shows, and the input it is built from: the folder, its match files
// with their won legs (or why a file gave none), and every record the reader took, with where
// it came from. Texts of the input are in the system's ANSI code page; those of the model are
// UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/match_record.h"
#include "tools/report/leg_checks.h"
#include "tools/report/leg_figures.h"
#include "tools/report/report_repairs.h"

struct report_file {
  std::string name;    // file name within the folder
  int legs;            // won legs it gave
  std::string reason;  // why it gave none; empty when it gave some
  std::vector<std::string> warnings;  // what the check saw otherwise, each with its line
};

struct report_record {
  const match_record *record;  // stays valid while the report is built and written
  int file;                    // index into report_input::files
  int leg;                     // leg number within that file, from 1
};

struct report_input {
  std::string folder;
  std::string listing_problem;  // why the folder's listing broke off part-way; empty when whole
  std::vector<report_file> files;
  std::vector<report_record> records;  // in reading order
  report_repairs repairs;  // the repaired copies the check wrote in this run, if any (UTF-8)
};

// One start score of a player: the legs the ghost can replay for that player and start score.
struct report_start {
  int32_t start_score;
  player_figures figures;
};

// One player: every record whose name equals this one without regard to case, as ghost play
// matches names. The setup dialog lists names case-sensitively, so a player with more than one
// spelling stands in its list once per spelling while the ghost plays them all as one.
struct report_player {
  std::string name;                // UTF-8, as first read
  std::vector<int> legs;           // indexes into report_input::records, in reading order
  std::vector<std::string> spellings;  // UTF-8: every spelling read, in first-read order
  std::vector<int> spelling_legs;      // the first leg of each spelling (into input records)
  std::vector<report_start> starts;  // by start score, lowest first
};

struct report_model {
  const report_input *input;
  std::string folder;                  // UTF-8
  std::string listing_problem;         // UTF-8, as input->listing_problem
  std::vector<std::string> file_names;  // UTF-8, as input->files
  std::vector<std::string> reasons;     // UTF-8, as input->files
  std::vector<std::vector<std::string>> warnings;  // UTF-8, as input->files
  int not_throwable;                    // legs that cannot have been thrown as recorded
  std::vector<report_player> players;   // by name (case folded), then as first read
};

// Which names are one player: the key of a record's name. Two records are one player when their
// keys are equal. The check's text, the page and the JSON all group by it.
std::string player_key(const match_record &record);

// Builds the model of input; input must outlive it. Beside the input, it holds a few bytes a
// leg (each player's leg indexes) and the figures of each player and start score; the figures
// of single legs are computed again as they are written.
void build_report_model(const report_input &input, report_model *model);
