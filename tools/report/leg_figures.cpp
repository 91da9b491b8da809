// Leg and player figures: plain arithmetic over the round scores of match records.
#include "tools/report/leg_figures.h"

#include <cstring>
#include <vector>

namespace {
// Number of rounds that make up the leg, and whether it ends on a marked score.
int leg_visits(const match_record &r, bool *marked) {
  for (int k = 0; k < MATCH_ROUNDS; ++k) {
    if (r.rounds[k] < 0) {
      *marked = true;
      return k + 1;
    }
  }
  *marked = false;
  int visits = 0;
  for (int k = 0; k < MATCH_ROUNDS; ++k)
    if (r.rounds[k] != 0) visits = k + 1;
  return visits;
}

int visit_score(int16_t s) { return s < 0 ? -static_cast<int>(s) : s; }

}  // namespace

void add_leg_to_mean(leg_mean *mean, int points, int visits) {
  ++mean->legs;
  if (visits > 0 && visits <= MATCH_ROUNDS) mean->points_by_visits[visits] += points;
}

static_assert(static_cast<int>(MATCH_ROUNDS) <= static_cast<int>(MEAN_MAX_VISITS), "the exact mean is sized for a record's rounds");

int64_t round_leg_mean(const leg_mean &mean, int decimals) {
  return round_mean_by_visits(mean.points_by_visits, MATCH_ROUNDS, mean.legs, decimals);
}

void append_leg_mean(std::string *out, const leg_mean &mean, int decimals) {
  append_units(out, round_leg_mean(mean, decimals), decimals);
}

void compute_leg_figures(const match_record &r, leg_figures *out) {
  std::memset(out, 0, sizeof *out);
  out->start_score = r.start_score;
  out->visits = leg_visits(r, &out->marked);
  int first9_points = 0;
  for (int k = 0; k < out->visits; ++k) {
    int s = visit_score(r.rounds[k]);
    out->points += s;
    if (k < 3) first9_points += s;
    if (s == 180)
      ++out->n180;
    else if (s >= 140 && s < 180)
      ++out->n140;
    else if (s >= 100 && s < 140)
      ++out->n100;
  }
  if (out->marked) out->checkout = visit_score(r.rounds[out->visits - 1]);
  out->adds_up = out->marked && out->points == r.start_score;
  if (out->visits > 0) {
    out->average = static_cast<double>(out->points) / out->visits;
    out->first9_points = first9_points;
    out->first9_visits = out->visits < 3 ? out->visits : 3;
    out->first9 = static_cast<double>(first9_points) / out->first9_visits;
  }
}

int leg_points_left(const match_record &r, int32_t *left) {
  bool marked;
  int visits = leg_visits(r, &marked);
  int32_t rest = r.start_score;
  for (int k = 0; k < visits; ++k) {
    rest -= visit_score(r.rounds[k]);
    left[k] = rest;
  }
  return visits;
}

int figure_bin(double average) {
  if (!(average > 0)) return 0;
  double k = average / FIGURE_BIN_WIDTH;
  return k >= FIGURE_BINS - 1 ? FIGURE_BINS - 1 : static_cast<int>(k);
}

void compute_player_figures(const leg_figures *legs, const int *index, int count,
                            player_figures *out) {
  std::memset(out, 0, sizeof *out);
  if (count <= 0) return;
  out->legs = count;
  double average_sum = 0, first9_sum = 0, visits_sum = 0, checkout_sum = 0;
  int checkouts = 0;
  out->bin_first = FIGURE_BINS - 1;
  for (int i = 0; i < count; ++i) {
    const leg_figures &f = legs[index[i]];
    if (!f.adds_up) ++out->not_adding;
    average_sum += f.average;
    first9_sum += f.first9;
    visits_sum += f.visits;
    add_leg_to_mean(&out->average_exact, f.points, f.visits);
    add_leg_to_mean(&out->first9_exact, f.first9_points, f.first9_visits);
    out->points_total += f.points;
    out->visits_total += f.visits;
    // Averages compared exactly: p / v < q / w as p * w < q * v (a leg of no visits averages 0).
    const int64_t v = f.visits > 0 ? f.visits : 1;
    const int64_t p = f.visits > 0 ? f.points : 0;
    if (i == 0 || p * out->lowest_visits < static_cast<int64_t>(out->lowest_points) * v) {
      out->average_lowest = f.average;
      out->lowest_points = static_cast<int>(p);
      out->lowest_visits = static_cast<int>(v);
    }
    if (i == 0 || p * out->highest_visits > static_cast<int64_t>(out->highest_points) * v) {
      out->average_highest = f.average;
      out->highest_points = static_cast<int>(p);
      out->highest_visits = static_cast<int>(v);
    }
    if (i == 0 || f.visits < out->best_leg_visits) out->best_leg_visits = f.visits;
    if (f.marked) {
      ++checkouts;
      out->checkout_total += f.checkout;
      checkout_sum += f.checkout;
      if (f.checkout > out->checkout_highest) out->checkout_highest = f.checkout;
    }
    out->n100 += f.n100;
    out->n140 += f.n140;
    out->n180 += f.n180;
    int bin = figure_bin(f.average);
    ++out->bin_legs[bin];
    if (bin < out->bin_first) out->bin_first = bin;
    if (bin > out->bin_last) out->bin_last = bin;
  }
  out->average_mean = average_sum / count;
  out->first9_mean = first9_sum / count;
  out->average_leg_visits = visits_sum / count;
  out->checkouts = checkouts;
  if (checkouts > 0) out->checkout_mean = checkout_sum / checkouts;
}
