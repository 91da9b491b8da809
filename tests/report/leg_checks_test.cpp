// Which visits and checkouts darts can score, and the first score of a leg that cannot have
// been thrown.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "tools/darts/darts_scores.h"
#include "tools/report/leg_checks.h"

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

// The totals up to 200 that no three darts make, and that no three darts ending on a double
// make: the lists every darts player knows by heart.
TEST(LegChecks, ImpossibleVisitsAndCheckouts) {
  std::vector<int> visits, checkouts;
  for (int s = 0; s <= 200; ++s) {
    if (!darts_possible_visit(s) && s <= 180) visits.push_back(s);
    if (!darts_possible_checkout(s) && s >= 2 && s <= 170) checkouts.push_back(s);
  }
  EXPECT_EQ(visits, (std::vector<int>{163, 166, 169, 172, 173, 175, 176, 178, 179}));
  EXPECT_EQ(checkouts, (std::vector<int>{159, 162, 163, 165, 166, 168, 169}));
  for (int s : {181, 200, 301, -1}) EXPECT_FALSE(darts_possible_visit(s)) << s;
  for (int s : {0, 1, 171, 180, 201, 301}) EXPECT_FALSE(darts_possible_checkout(s)) << s;
  for (int s : {0, 3, 177, 180}) EXPECT_TRUE(darts_possible_visit(s)) << s;
  for (int s : {2, 3, 50, 161, 164, 167, 170}) EXPECT_TRUE(darts_possible_checkout(s)) << s;
}

TEST(LegChecks, FirstScoreThatCannotHaveBeenThrown) {
  const struct {
    const char *what;
    match_record record;
    int kind, round, score;
  } cases[] = {
      {"a leg that can be thrown", make_leg(501, {180, 180, -141}), LEG_THROWABLE, 0, 0},
      {"a visit of 179", make_leg(501, {100, 179, 100, -122}), LEG_IMPOSSIBLE_VISIT, 2, 179},
      {"a visit above 180, the first of two", make_leg(501, {181, 200, -120}),
       LEG_IMPOSSIBLE_VISIT, 1, 181},
      {"a checkout of 201", make_leg(501, {100, 100, 100, -201}), LEG_IMPOSSIBLE_CHECKOUT, 4,
       201},
      {"a checkout of 169", make_leg(501, {180, 152, -169}), LEG_IMPOSSIBLE_CHECKOUT, 3, 169},
      {"a leg of one visit that checks out 301", make_leg(301, {-301}), LEG_IMPOSSIBLE_CHECKOUT,
       1, 301},
      {"a checkout of 180 (possible as a visit only)", make_leg(501, {180, 141, -180}),
       LEG_IMPOSSIBLE_CHECKOUT, 3, 180},
      {"rounds after the checkout are not part of the leg", make_leg(40, {-40, 300}),
       LEG_THROWABLE, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    leg_problem p;
    check_leg(c.record, &p);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.round, c.round);
    EXPECT_EQ(p.score, c.score);
  }
}

}  // namespace
