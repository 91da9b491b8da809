// The figures a darts player reads off recorded legs: per leg (visits, average, first-9
// average, checkout, the 100+/140+/180 bands, whether the rounds add up) and per player and
// start score over the legs the ghost can replay. Pure computation on match records.
//
// A record holds one score per round: one visit of three darts. The darts of the last visit
// are not recorded, so leg lengths are counted in visits, never in darts.
#pragma once
#include <cstdint>

#include "records/match_record.h"

struct leg_figures {
  int32_t start_score;
  int visits;          // rounds up to and including the marked score
  int points;          // what those visits scored, the marked score as a positive number
  int checkout;        // the marked score; 0 when the record has none
  bool marked;         // the record has a marked score
  bool adds_up;        // marked, and the visits scored exactly the start score
  double average;      // 3-dart average: points per visit
  double first9;       // points per visit over the first three visits (fewer in a shorter leg)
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

// Figures over the legs of one player at one start score. Every average here is the mean over
// legs (each leg counts once, whatever its length), because the ghost draws one leg at a time,
// each with the same chance: the mean of the legs' averages is the average of the leg a player
// can expect to face. The band counts are totals over the legs.
struct player_figures {
  int legs;
  int not_adding;  // legs whose visits do not add up to the start score
  double average_mean, average_lowest, average_highest;
  double first9_mean;
  int best_leg_visits;        // fewest visits over the legs
  double average_leg_visits;  // mean visits per leg
  int checkout_highest;       // over the legs with a marked score
  double checkout_mean;
  int n100, n140, n180;
  int bin_first, bin_last;  // bins from the lowest leg average to the highest, inclusive
  int bin_legs[FIGURE_BINS];
};

// The histogram bin of one leg average.
int figure_bin(double average);

// Figures over legs[index[0]], ..., legs[index[count-1]]; all zero when count is 0.
void compute_player_figures(const leg_figures *legs, const int *index, int count,
                            player_figures *out);

// num / den in units of 10^-decimals (decimals 0..6), rounded half away from zero on the exact
// fraction: the one rounding rule of every average the programs print. 0 when den is 0.
int64_t round_fraction(int64_t num, int64_t den, int decimals);
