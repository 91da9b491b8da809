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

// ---- Exact fractions: unsigned integers of 320 bits, enough for the mean of any library ----
// The mean over legs is (sum over v of P[v] / v) / legs. Over the common denominator
// L = lcm(1..MATCH_ROUNDS) (137 bits) it is a quotient of integers: P[v] (at most 2^53 over a
// library of 2^31 legs) times L / v, times 10^6 and 2 for the rounding, stays below 2^215; the
// denominator L * legs * 2 times a quotient below 2^62 below 2^232.
enum { BIG_LIMBS = 10 };
struct big {
  uint32_t limb[BIG_LIMBS];  // least significant first
};

big big_from(uint64_t v) {
  big b = {};
  b.limb[0] = static_cast<uint32_t>(v);
  b.limb[1] = static_cast<uint32_t>(v >> 32);
  return b;
}

void big_mul_small(big *b, uint32_t m) {
  uint64_t carry = 0;
  for (int i = 0; i < BIG_LIMBS; ++i) {
    uint64_t t = static_cast<uint64_t>(b->limb[i]) * m + carry;
    b->limb[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
}

void big_add(big *a, const big &b) {
  uint64_t carry = 0;
  for (int i = 0; i < BIG_LIMBS; ++i) {
    uint64_t t = static_cast<uint64_t>(a->limb[i]) + b.limb[i] + carry;
    a->limb[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
}

big big_mul(const big &a, uint64_t m) {
  big low = a;
  big_mul_small(&low, static_cast<uint32_t>(m));
  big high = a;
  big_mul_small(&high, static_cast<uint32_t>(m >> 32));
  big shifted = {};
  for (int i = 1; i < BIG_LIMBS; ++i) shifted.limb[i] = high.limb[i - 1];
  big_add(&low, shifted);
  return low;
}

void big_div_small(big *b, uint32_t d) {
  uint64_t rest = 0;
  for (int i = BIG_LIMBS - 1; i >= 0; --i) {
    uint64_t cur = (rest << 32) | b->limb[i];
    b->limb[i] = static_cast<uint32_t>(cur / d);
    rest = cur % d;
  }
}

int big_compare(const big &a, const big &b) {
  for (int i = BIG_LIMBS - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

long double big_value(const big &b) {
  long double v = 0;
  for (int i = BIG_LIMBS - 1; i >= 0; --i) v = v * 4294967296.0L + b.limb[i];
  return v;
}

// floor(n / d) for d > 0 and a quotient below 2^62: estimated in long double, then made exact
// by comparing d * q with n.
uint64_t big_quotient(const big &n, const big &d) {
  const long double estimate = big_value(n) / big_value(d);
  const uint64_t top = (static_cast<uint64_t>(1) << 62) - 1;
  uint64_t q = estimate >= static_cast<long double>(top) ? top : static_cast<uint64_t>(estimate);
  while (q > 0 && big_compare(big_mul(d, q), n) > 0) --q;
  while (q < top && big_compare(big_mul(d, q + 1), n) <= 0) ++q;
  return q;
}

const uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

int clamp_decimals(int decimals) { return decimals < 0 ? 0 : decimals > 6 ? 6 : decimals; }

// floor((2 * numerator * 10^decimals + denominator) / (2 * denominator)): half away from zero
// for a non-negative fraction.
uint64_t round_half_up(const big &numerator, const big &denominator, int decimals) {
  big n = numerator;
  big_mul_small(&n, kPowersOfTen[decimals]);
  big_mul_small(&n, 2);
  big_add(&n, denominator);
  big d = denominator;
  big_mul_small(&d, 2);
  return big_quotient(n, d);
}

// lcm(1, ..., MATCH_ROUNDS): every prime power up to MATCH_ROUNDS adds its prime once.
big rounds_lcm() {
  big l = big_from(1);
  for (uint32_t v = 2; v <= MATCH_ROUNDS; ++v) {
    uint32_t p = 2;
    while (v % p) ++p;
    uint32_t rest = v;
    while (rest % p == 0) rest /= p;
    if (rest == 1) big_mul_small(&l, p);
  }
  return l;
}
}  // namespace

int64_t round_average(int64_t numerator, int64_t denominator, int decimals) {
  if (denominator == 0) return 0;
  decimals = clamp_decimals(decimals);
  const bool negative = (numerator < 0) != (denominator < 0);
  const uint64_t n = numerator < 0 ? 0 - static_cast<uint64_t>(numerator) : static_cast<uint64_t>(numerator);
  const uint64_t d = denominator < 0 ? 0 - static_cast<uint64_t>(denominator) : static_cast<uint64_t>(denominator);
  // Within 64 bits (every fraction of a leg or a library of legs) the plain quotient is exact.
  const uint64_t scale = static_cast<uint64_t>(kPowersOfTen[decimals]) * 2u;
  uint64_t units;
  if (n <= (UINT64_MAX - d) / scale && d <= UINT64_MAX / 2)
    units = (n * scale + d) / (2 * d);
  else
    units = round_half_up(big_from(n), big_from(d), decimals);
  return negative ? -static_cast<int64_t>(units) : static_cast<int64_t>(units);
}

void add_leg_to_mean(leg_mean *mean, int points, int visits) {
  ++mean->legs;
  if (visits > 0 && visits <= MATCH_ROUNDS) mean->points_by_visits[visits] += points;
}

int64_t round_leg_mean(const leg_mean &mean, int decimals) {
  if (mean.legs <= 0) return 0;
  decimals = clamp_decimals(decimals);
  static const big lcm = rounds_lcm();
  static const std::vector<big> parts = [] {  // lcm / v for every number of visits
    std::vector<big> out(MATCH_ROUNDS + 1, big());
    for (int v = 1; v <= MATCH_ROUNDS; ++v) {
      out[static_cast<size_t>(v)] = lcm;
      big_div_small(&out[static_cast<size_t>(v)], static_cast<uint32_t>(v));
    }
    return out;
  }();
  big sum = {};
  for (int v = 1; v <= MATCH_ROUNDS; ++v) {
    const int64_t p = mean.points_by_visits[v];
    if (p <= 0) continue;  // points of a visit are never negative
    big_add(&sum, big_mul(parts[static_cast<size_t>(v)], static_cast<uint64_t>(p)));
  }
  return static_cast<int64_t>(
      round_half_up(sum, big_mul(lcm, static_cast<uint64_t>(mean.legs)), decimals));
}

void append_units(std::string *out, int64_t units, int decimals) {
  decimals = clamp_decimals(decimals);
  uint64_t u = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  if (units < 0) out->push_back('-');
  const uint64_t whole = u / kPowersOfTen[decimals];
  out->append(std::to_string(whole));
  if (decimals == 0) return;
  out->push_back('.');
  uint64_t frac = u % kPowersOfTen[decimals];
  char digits[8];
  for (int i = decimals - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  out->append(digits, static_cast<size_t>(decimals));
}

void append_average(std::string *out, int64_t numerator, int64_t denominator, int decimals) {
  append_units(out, round_average(numerator, denominator, decimals), decimals);
}

void append_leg_mean(std::string *out, const leg_mean &mean, int decimals) {
  append_units(out, round_leg_mean(mean, decimals), decimals);
}

std::string average_text(int64_t numerator, int64_t denominator, int decimals) {
  std::string out;
  append_average(&out, numerator, denominator, decimals);
  return out;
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
