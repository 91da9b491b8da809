// The figures a darts player reads off recorded legs: per leg (visits, average, first-9
// average, checkout, the 100+/140+/180 bands, whether the rounds add up) and per player and
// start score over the legs the ghost can replay. Pure computation on match records.
//
// A record holds one score per round: one visit of three darts. The darts of the last visit
// are not recorded, so leg lengths are counted in visits, never in darts.
#pragma once
#include <cstdint>
#include <string>

#include "records/match_record.h"
#include "tools/report/average_rounding.h"

// The mean over legs of each leg's points per visit, kept exact: the legs' points summed by
// their number of visits, so the mean is the sum over v of points_by_visits[v] / v, over legs.
struct leg_mean {
  int64_t legs;
  int64_t points_by_visits[MATCH_ROUNDS + 1];  // [0] stays 0: a leg of no visits averages 0
};
void add_leg_to_mean(leg_mean *mean, int points, int visits);
// The mean rounded by the same rule, in units of 10^-decimals; 0 over no legs.
int64_t round_leg_mean(const leg_mean &mean, int decimals);

void append_leg_mean(std::string *out, const leg_mean &mean, int decimals);

struct leg_figures {
  int32_t start_score;
  int visits;          // rounds up to and including the marked score
  int points;          // what those visits scored, the marked score as a positive number
  int checkout;        // the marked score; 0 when the record has none
  bool marked;         // the record has a marked score
  bool adds_up;        // marked, and the visits scored exactly the start score
  double average;      // 3-dart average: points per visit
  double first9;       // points per visit over the first three visits (fewer in a shorter leg)
  int first9_points;   // what those first visits scored
  int first9_visits;   // visits the first-9 average is taken over: 3, or fewer in a short leg
  int n100, n140, n180;  // visits of 100-139, 140-179 and exactly 180 (disjoint bands)
};

// The figures of one leg. A record without a marked score (not one the reader keeps) counts
// its visits up to the last round that scored, with no checkout.
void compute_leg_figures(const match_record &record, leg_figures *out);

// Points left after each visit (start score minus the running total) into left[0..visits-1];
// returns the number of visits. left must hold MATCH_ROUNDS values.
int leg_points_left(const match_record &record, int32_t *left);

// Histogram of leg averages: bin k holds the legs with an average in [10k, 10k + 10); the last
// bin holds every average from 180 up (only a record that does not add up gets there).
enum { FIGURE_BIN_WIDTH = 10, FIGURE_BINS = 19 };

// Figures over the legs of one player at one start score. The averages named "mean" are the
// mean over legs (each leg counts once, whatever its length), because the ghost draws one leg
// at a time, each with the same chance: the mean of the legs' averages is the average of the
// leg a player can expect to face. points_total / visits_total is the other kind, all points
// over all visits, where a long leg weighs more. The band counts are totals over the legs.
// The doubles are for drawing and sorting; printed figures come from the exact parts.
struct player_figures {
  int legs;
  int not_adding;  // legs whose visits do not add up to the start score
  double average_mean, average_lowest, average_highest;
  double first9_mean;
  int best_leg_visits;        // fewest visits over the legs
  double average_leg_visits;  // mean visits per leg
  int checkout_highest;       // over the legs with a marked score
  double checkout_mean;
  leg_mean average_exact;     // the mean of the legs' 3-dart averages, exact
  leg_mean first9_exact;      // the mean of the legs' first-9 averages, exact
  int lowest_points, lowest_visits;    // the leg of the lowest average
  int highest_points, highest_visits;  // the leg of the highest average
  int64_t points_total, visits_total;  // over all the legs
  int64_t checkout_total;              // over the legs with a marked score
  int checkouts;                       // legs with a marked score
  int n100, n140, n180;
  int bin_first, bin_last;  // bins from the lowest leg average to the highest, inclusive
  int bin_legs[FIGURE_BINS];
};

// The histogram bin of one leg average.
int figure_bin(double average);

// Figures over legs[index[0]], ..., legs[index[count-1]]; all zero when count is 0.
void compute_player_figures(const leg_figures *legs, const int *index, int count,
                            player_figures *out);
