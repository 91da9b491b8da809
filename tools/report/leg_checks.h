// Whether a recorded leg can have been thrown as it is recorded: three darts score at most 180
// and not every total up to it, and a leg ends on a double (or the bull), so a checkout is at
// most 170 and not every total up to it either. Such a leg is still one the ghost replays, as
// recorded; the report flags it so the user can look at the file.
#pragma once
#include "records/match_record.h"

enum leg_problem_kind {
  LEG_THROWABLE = 0,
  LEG_IMPOSSIBLE_VISIT = 1,     // a visit no three darts score (above 180, or 179, 178, ...)
  LEG_IMPOSSIBLE_CHECKOUT = 2,  // a checkout no three darts ending on a double score
};

struct leg_problem {
  int kind;   // leg_problem_kind
  int round;  // the round (from 1) that holds the score
  int score;  // the score in that round, as a positive number
};

// The first score of the leg that cannot have been thrown: the visits before the marked score,
// then the marked score as a checkout. kind is LEG_THROWABLE when there is none.
void check_leg(const match_record &record, leg_problem *out);
