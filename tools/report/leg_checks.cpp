// The first score of a recorded leg that cannot have been thrown.
#include "tools/report/leg_checks.h"

#include "tools/darts/darts_scores.h"


void check_leg(const match_record &r, leg_problem *out) {
  out->kind = LEG_THROWABLE;
  out->round = 0;
  out->score = 0;
  for (int k = 0; k < MATCH_ROUNDS; ++k) {
    int s = r.rounds[k];
    if (s < 0) {
      if (!darts_possible_checkout(-s)) {
        out->kind = LEG_IMPOSSIBLE_CHECKOUT;
        out->round = k + 1;
        out->score = -s;
      }
      return;
    }
    if (!darts_possible_visit(s)) {
      out->kind = LEG_IMPOSSIBLE_VISIT;
      out->round = k + 1;
      out->score = s;
      return;
    }
  }
}
