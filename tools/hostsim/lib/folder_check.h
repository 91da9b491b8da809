// The folder check: for each match file of a folder, how many won legs the plug-in's own reader
// takes from it and, for a file that gives none, the likely reason; then every player and start
// score with the number of legs and the 3-dart average of those legs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/hostsim/lib/game.h"

struct check_file {
  std::string file;     // name within the folder
  int32_t read_result;  // what the reader answered
  int legs;             // won legs it gave
  std::string reason;   // why it gave none; empty when it gave some
};

struct check_player {
  std::string name;
  int32_t start_score;
  int legs;
  int visits;      // rounds up to and including the marked score, over all legs
  long points;     // what those rounds scored
  int not_adding;  // legs whose rounds do not add up to the start score
};

struct check_report {
  bool listed;  // the folder could be listed
  std::vector<check_file> files;
  std::vector<check_player> players;  // by name, then start score
  int legs;
};

// Why a match file's text gives no won leg, judged from its bytes and the reader's answer.
std::string check_reason(const std::string &text, int32_t read_result);

// Visits and points of one record: the rounds up to the first marked (negative) score.
void check_record_figures(const match_record &r, int *visits, long *points);

void check_folder(const char *folder, const match_reader &reader, check_report *report);
std::string check_format(const check_report &report);
