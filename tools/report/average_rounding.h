// The one rounding rule of every printed average, and its text.
#pragma once
#include <cstdint>
#include <string>

// ---- The one rounding rule of every printed average ----
// An average is printed from the exact fraction it is (integer points over integer visits, or
// a mean of such fractions), rounded half away from zero, never from a double that was rounded
// on the way: 23 points in 40 visits is 0.575 exactly and prints as 0.58.

// numerator / denominator rounded half away from zero to `decimals` digits after the point
// (0 to 6), in units of 10^-decimals: 16701 / 200 at 2 decimals is 8351. A denominator of 0
// gives 0.
int64_t round_average(int64_t numerator, int64_t denominator, int decimals);

// The mean over legs of each leg's points per visit, kept exact: points_by_visits[v] holds the
// points of all legs of v visits (v from 1 to max_visits, [0] unused), so the mean is the sum
// over v of points_by_visits[v] / v, over `legs`; rounded by the same rule, 0 over no legs or
// a max_visits outside 1 to MEAN_MAX_VISITS (the exact arithmetic is sized for that many).
enum { MEAN_MAX_VISITS = 100 };
int64_t round_mean_by_visits(const int64_t *points_by_visits, int max_visits, int64_t legs,
                             int decimals);

// units (from the functions above) as text with `decimals` digits: 8351, 2 -> "83.51".
void append_units(std::string *out, int64_t units, int decimals);
// Shorthands: the rounded average or mean appended as text.
void append_average(std::string *out, int64_t numerator, int64_t denominator, int decimals);
std::string average_text(int64_t numerator, int64_t denominator, int decimals);
