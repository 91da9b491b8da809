// Leg and player figures against hand-worked values for small legs.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/report/leg_figures.h"

namespace {
match_record make_leg(int32_t start, std::initializer_list<int> rounds) {
  match_record r;
  std::memset(&r, 0, sizeof r);
  std::strcpy(r.name, "Tom Reed");
  r.start_score = start;
  int k = 0;
  for (int s : rounds) r.rounds[k++] = static_cast<int16_t>(s);
  return r;
}

struct leg_case {
  const char *what;
  match_record record;
  int visits, points, checkout;
  bool marked, adds_up;
  double average, first9;
  int first9_visits, n100, n140, n180;
};

const leg_case kLegs[] = {
    {"three visits: a ton, a 140 and a 61 checkout", make_leg(301, {100, 140, -61}), 3, 301, 61,
     true, true, 100.3333, 100.3333, 3, 1, 1, 0},
    {"two visits: first-9 over the two there are", make_leg(301, {180, -121}), 2, 301, 121,
     true, true, 150.5, 150.5, 2, 1, 0, 1},
    {"one visit: a 170 checkout", make_leg(170, {-170}), 1, 170, 170, true, true, 170.0, 170.0,
     1, 0, 1, 0},
    {"eight visits of 501", make_leg(501, {60, 45, 100, 81, 140, 39, 26, -10}), 8, 501, 10, true,
     true, 62.625, 68.3333, 3, 1, 1, 0},
    {"band edges 139, 140, 179", make_leg(501, {139, 140, 179, -43}), 4, 501, 43, true, true,
     125.25, 152.6667, 3, 1, 2, 0},
    {"band edges 99, 100, 180 and a 122 checkout", make_leg(501, {99, 100, 180, -122}), 4, 501,
     122, true, true, 125.25, 126.3333, 3, 2, 0, 1},
    {"rounds that do not add up to the start score", make_leg(501, {100, 100, -50}), 3, 250, 50,
     true, false, 83.3333, 83.3333, 3, 2, 0, 0},
    {"a visit of 0 still counts as a visit", make_leg(101, {0, 60, -41}), 3, 101, 41, true, true,
     33.6667, 33.6667, 3, 0, 0, 0},
    {"no marked score: visits up to the last round that scored", make_leg(501, {60, 60}), 2, 120,
     0, false, false, 60.0, 60.0, 2, 0, 0, 0},
    {"no rounds at all: no visits", make_leg(501, {}), 0, 0, 0, false, false, 0.0, 0.0, 0, 0, 0,
     0},
    {"rounds after the marked score are not part of the leg", make_leg(40, {-40, 60, 180}), 1,
     40, 40, true, true, 40.0, 40.0, 1, 0, 0, 0},
    {"all 100 rounds used", [] {
       match_record r = make_leg(1000, {});
       for (int k = 0; k < 99; ++k) r.rounds[k] = 10;
       r.rounds[99] = -10;
       return r;
     }(),
     100, 1000, 10, true, true, 10.0, 10.0, 3, 0, 0, 0},
};

TEST(LegFigures, HandWorkedLegs) {
  for (const leg_case &c : kLegs) {
    SCOPED_TRACE(c.what);
    leg_figures f;
    compute_leg_figures(c.record, &f);
    EXPECT_EQ(f.start_score, c.record.start_score);
    EXPECT_EQ(f.visits, c.visits);
    EXPECT_EQ(f.points, c.points);
    EXPECT_EQ(f.checkout, c.checkout);
    EXPECT_EQ(f.marked, c.marked);
    EXPECT_EQ(f.adds_up, c.adds_up);
    EXPECT_NEAR(f.average, c.average, 0.00005);
    EXPECT_NEAR(f.first9, c.first9, 0.00005);
    EXPECT_EQ(f.first9_visits, c.first9_visits);
    EXPECT_EQ(f.n100, c.n100);
    EXPECT_EQ(f.n140, c.n140);
    EXPECT_EQ(f.n180, c.n180);
  }
}

TEST(LegFigures, PointsLeftVisitByVisit) {
  struct {
    match_record record;
    std::vector<int32_t> left;
  } cases[] = {
      {make_leg(501, {60, 45, 100, 81, 140, 39, 26, -10}), {441, 396, 296, 215, 75, 36, 10, 0}},
      {make_leg(501, {100, 100, -50}), {401, 301, 251}},
      {make_leg(170, {-170, 20}), {0}},
      {make_leg(501, {}), {}},
  };
  for (const auto &c : cases) {
    int32_t left[MATCH_ROUNDS];
    int n = leg_points_left(c.record, left);
    EXPECT_EQ(std::vector<int32_t>(left, left + n), c.left);
  }
}

TEST(LegFigures, HistogramBins) {
  const struct {
    double average;
    int bin;
  } cases[] = {{0.0, 0}, {9.99, 0}, {10.0, 1}, {62.625, 6}, {100.0, 10}, {179.99, 17},
               {180.0, 18}, {300.0, 18}};
  for (const auto &c : cases) EXPECT_EQ(figure_bin(c.average), c.bin) << c.average;
}

struct player_case {
  const char *what;
  std::vector<int> legs;  // indexes into kLegs
  int count, not_adding;
  double mean, lowest, highest, first9;
  int best;
  double average_visits;
  int checkout_highest;
  double checkout_mean;
  int n100, n140, n180, bin_first, bin_last;
  std::vector<int> bins;  // bin_legs[bin_first..bin_last]
};

TEST(PlayerFigures, MeansOverLegs) {
  const player_case cases[] = {
      // Averages 62.625, 125.25, 83.3333; first-9 68.3333, 152.6667, 83.3333; visits 8, 4, 3;
      // checkouts 10, 43, 50.
      {"three legs of 501, one not adding up", {3, 4, 6}, 3, 1, 90.4028, 62.625, 125.25,
       101.4444, 3, 5.0, 50, 34.3333, 4, 3, 0, 6, 12, {1, 0, 1, 0, 0, 0, 1}},
      // The leg without a marked score has no checkout: the checkout mean is over the other.
      {"a leg without a checkout", {8, 2}, 2, 1, 115.0, 60.0, 170.0, 115.0, 1, 1.5, 170, 170.0,
       0, 1, 0, 6, 17, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"one leg", {1}, 1, 0, 150.5, 150.5, 150.5, 150.5, 2, 2.0, 121, 121.0, 1, 0, 1, 15, 15,
       {1}},
  };
  std::vector<leg_figures> all(sizeof kLegs / sizeof kLegs[0]);
  for (size_t i = 0; i < all.size(); ++i) compute_leg_figures(kLegs[i].record, &all[i]);
  for (const player_case &c : cases) {
    SCOPED_TRACE(c.what);
    player_figures f;
    compute_player_figures(all.data(), c.legs.data(), static_cast<int>(c.legs.size()), &f);
    EXPECT_EQ(f.legs, c.count);
    EXPECT_EQ(f.not_adding, c.not_adding);
    EXPECT_NEAR(f.average_mean, c.mean, 0.00005);
    EXPECT_NEAR(f.average_lowest, c.lowest, 0.00005);
    EXPECT_NEAR(f.average_highest, c.highest, 0.00005);
    EXPECT_NEAR(f.first9_mean, c.first9, 0.00005);
    EXPECT_EQ(f.best_leg_visits, c.best);
    EXPECT_NEAR(f.average_leg_visits, c.average_visits, 0.00005);
    EXPECT_EQ(f.checkout_highest, c.checkout_highest);
    EXPECT_NEAR(f.checkout_mean, c.checkout_mean, 0.00005);
    EXPECT_EQ(f.n100, c.n100);
    EXPECT_EQ(f.n140, c.n140);
    EXPECT_EQ(f.n180, c.n180);
    EXPECT_EQ(f.bin_first, c.bin_first);
    EXPECT_EQ(f.bin_last, c.bin_last);
    std::vector<int> bins;
    for (int b = f.bin_first; b <= f.bin_last; ++b) bins.push_back(f.bin_legs[b]);
    EXPECT_EQ(bins, c.bins);
  }
}

TEST(PlayerFigures, NoLegsGivesZeros) {
  player_figures f;
  std::memset(&f, 0x5A, sizeof f);
  compute_player_figures(nullptr, nullptr, 0, &f);
  EXPECT_EQ(f.legs, 0);
  EXPECT_EQ(f.best_leg_visits, 0);
  EXPECT_EQ(f.average_mean, 0.0);
  EXPECT_EQ(f.bin_legs[0], 0);
}
// Every printed average: half away from zero on the exact fraction. The edges are fractions
// that end in a 5 exactly at the first dropped digit, which a double holds a hair below (0.575
// is 0.57499999... as a double), signs, a zero denominator and numerators whose working passes
// 64 bits.
TEST(Rounding, HalfAwayFromZeroOnTheExactFraction) {
  const struct {
    int64_t numerator, denominator;
    int decimals;
    const char *text;
  } cases[] = {
      {23, 40, 2, "0.58"},       {29, 200, 2, "0.15"},    {16701, 200, 2, "83.51"},
      {-23, 40, 2, "-0.58"},     {23, -40, 2, "-0.58"},   {-23, -40, 2, "0.58"},
      {1, 8, 2, "0.13"},         {1, 3, 2, "0.33"},       {2, 3, 2, "0.67"},
      {1002, 8, 2, "125.25"},    {1002, 8, 1, "125.3"},   {1, 2, 0, "1"},
      {-1, 2, 0, "-1"},          {-4, 1000, 2, "0.00"},   {0, 7, 2, "0.00"},
      {5, 0, 2, "0.00"},         {1, 32, 4, "0.0313"},    {301, 3, 4, "100.3333"},
      {501, 1, 2, "501.00"},     {(int64_t{1} << 40) + 1, 3, 2, "366503875925.67"},
      // Past 64 bits in the working: the wide path gives the same rule.
      {100000000000000001, 3, 2, "33333333333333333.67"},
      {1000000000000002, 3, 4, "333333333333334.0000"},
      {100000000000000001, -6, 2, "-16666666666666666.83"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
    EXPECT_EQ(c.text, average_text(c.numerator, c.denominator, c.decimals));
  }
}

// The mean over legs of their averages, from the legs' points and visits: the first two sets
// are means that a sum of doubles lands a hair below their 5 (8.675 as 8.67499...).
TEST(Rounding, MeanOfLegAveragesFromTheExactSum) {
  const struct {
    std::vector<std::pair<int, int>> legs;  // points, visits
    const char *two, *four;
  } cases[] = {
      {{{73, 20}, {137, 10}}, "8.68", "8.6750"},
      {{{188, 4}, {120, 20}, {342, 20}, {78, 30}}, "18.18", "18.1750"},
      {{{501, 8}, {501, 4}, {250, 3}}, "90.40", "90.4028"},
      {{{501, 9}, {501, 7}, {501, 11}}, "57.59", "57.5945"},
      {{{1, 3}, {2, 3}}, "0.50", "0.5000"},
      {{{1000, 100}}, "10.00", "10.0000"},
      {{{40, 0}}, "0.00", "0.0000"},  // a leg of no visits averages 0
      {{}, "0.00", "0.0000"},
  };
  for (const auto &c : cases) {
    leg_mean mean;
    std::memset(&mean, 0, sizeof mean);
    for (const auto &leg : c.legs) add_leg_to_mean(&mean, leg.first, leg.second);
    std::string two, four;
    append_leg_mean(&two, mean, 2);
    append_leg_mean(&four, mean, 4);
    EXPECT_EQ(c.two, two) << c.four;
    EXPECT_EQ(c.four, four);
  }
}

// A player's printed figures come from the exact parts the figures keep.
TEST(Rounding, PlayerFiguresKeepTheirExactParts) {
  std::vector<leg_figures> all(sizeof kLegs / sizeof kLegs[0]);
  for (size_t i = 0; i < all.size(); ++i) compute_leg_figures(kLegs[i].record, &all[i]);
  const int legs[] = {3, 4, 6};  // 501 in 8, 501 in 4, 250 in 3 visits; checkouts 10, 43, 50
  player_figures f;
  compute_player_figures(all.data(), legs, 3, &f);
  std::string mean, first9;
  append_leg_mean(&mean, f.average_exact, 2);
  append_leg_mean(&first9, f.first9_exact, 4);
  EXPECT_EQ("90.40", mean);
  EXPECT_EQ("101.4444", first9);
  EXPECT_EQ("62.63", average_text(f.lowest_points, f.lowest_visits, 2));  // 62.625
  EXPECT_EQ("125.25", average_text(f.highest_points, f.highest_visits, 2));
  EXPECT_EQ(1252, f.points_total);
  EXPECT_EQ(15, f.visits_total);
  EXPECT_EQ("5.00", average_text(f.visits_total, f.legs, 2));
  EXPECT_EQ("34.33", average_text(f.checkout_total, f.checkouts, 2));
}
}  // namespace
