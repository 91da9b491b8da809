// Averages printed from their exact fractions: one rounding rule for every program that
// prints one (the folder check, its report, the simulated host's transcript).
#include "tools/report/average_rounding.h"

namespace {
// ---- Exact fractions: unsigned integers of 320 bits, enough for the mean of any library ----
// The mean over legs is (sum over v of P[v] / v) / legs. Over the common denominator
// L = lcm(1..MEAN_MAX_VISITS) (137 bits) it is a quotient of integers: P[v] (at most 2^53 over a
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

// lcm(1, ..., n): every prime power up to n adds its prime once.
big visits_lcm(uint32_t n) {
  big l = big_from(1);
  for (uint32_t v = 2; v <= n; ++v) {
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

int64_t round_mean_by_visits(const int64_t *points_by_visits, int max_visits, int64_t legs,
                             int decimals) {
  if (legs <= 0 || max_visits < 1 || max_visits > MEAN_MAX_VISITS) return 0;
  decimals = clamp_decimals(decimals);
  const big lcm = visits_lcm(static_cast<uint32_t>(max_visits));
  big sum = {};
  for (int v = 1; v <= max_visits; ++v) {
    const int64_t p = points_by_visits[v];
    if (p <= 0) continue;  // points of a visit are never negative
    big part = lcm;  // lcm / v, a whole number
    big_div_small(&part, static_cast<uint32_t>(v));
    big_add(&sum, big_mul(part, static_cast<uint64_t>(p)));
  }
  return static_cast<int64_t>(round_half_up(sum, big_mul(lcm, static_cast<uint64_t>(legs)), decimals));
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

std::string average_text(int64_t numerator, int64_t denominator, int decimals) {
  std::string out;
  append_average(&out, numerator, denominator, decimals);
  return out;
}
