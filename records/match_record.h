// One won leg read from a match file: the winner's name, the start score in force for the
// winner's column when the leg ended, and the winner's score in each of 100 rounds. A negative
// round score is the marked score that made the player the leg's winner.
#pragma once
#include <cstdint>

enum { MATCH_NAME_SIZE = 64, MATCH_ROUNDS = 100 };

struct match_record {
  char name[MATCH_NAME_SIZE];
  int32_t start_score;
  int16_t rounds[MATCH_ROUNDS];
};

static_assert(sizeof(match_record) == 268, "match record is 64 + 4 + 200 bytes, no padding");
