#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ghost/draw.h"

// The draw is pure: these cases run without any window or system call, and the library is
// a table of names and start scores.

namespace {
// The generator written out from its definition, independently of the plug-in's code.
std::vector<uint32_t> reference_values(uint32_t seed, int n) {
  std::vector<uint32_t> out;
  uint64_t state = seed;
  for (int i = 0; i < n; ++i) {
    state = (state * 214013ull + 2531011ull) % 4294967296ull;
    out.push_back(static_cast<uint32_t>(state / 65536ull) % 32768u);
  }
  return out;
}

TEST(DrawGenerator, SeedZeroGivesTheKnownFirstValues) {
  const uint32_t known[] = {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612};
  draw_set_state(0);
  for (uint32_t v : known) EXPECT_EQ(v, draw_value());
}

TEST(DrawGenerator, SequencesMatchTheRecurrenceForSeveralSeeds) {
  const uint32_t seeds[] = {0u, 1u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
  for (uint32_t seed : seeds) {
    std::vector<uint32_t> expected = reference_values(seed, 1000);
    draw_set_state(seed);
    for (int i = 0; i < 1000; ++i) {
      uint32_t v = draw_value();
      ASSERT_EQ(expected[i], v) << "seed " << seed << " draw " << i;
      ASSERT_LT(v, 32768u);
    }
  }
}

// Up to 32768 records an index is one draw value modulo the count; above, two values combine.
TEST(DrawRecordIndex, UsesOneValueUpTo32768RecordsAndTwoAbove) {
  const int32_t counts[] = {1, 2, 5, 1000, 32767, 32768, 32769, 40000, 1 << 20};
  const uint32_t seed = 4242;
  for (int32_t count : counts) {
    std::vector<uint32_t> v = reference_values(seed, 200);
    draw_set_state(seed);
    for (int i = 0, k = 0; i < 50; ++i) {
      uint32_t expected;
      if (count <= 32768) {
        expected = v[k++] % static_cast<uint32_t>(count);
      } else {
        expected = ((v[k] << 15) | v[k + 1]) % static_cast<uint32_t>(count);
        k += 2;
      }
      ASSERT_EQ(static_cast<int32_t>(expected), draw_record_index(count))
          << "count " << count << " draw " << i;
    }
  }
}

TEST(DrawRecordIndex, ReachesEveryIndexOfALibraryAbove32768) {
  const int32_t count = 65543;
  std::vector<char> hit(count, 0);
  draw_set_state(7);
  int32_t missing = count;
  for (int i = 0; i < 4000000 && missing > 0; ++i) {
    int32_t r = draw_record_index(count);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, count);
    if (!hit[r]) {
      hit[r] = 1;
      --missing;
    }
  }
  EXPECT_EQ(0, missing);
}

// ---------------------------------------------------------------------------------------------
// The choice of a candidate leg.
// ---------------------------------------------------------------------------------------------
int ascii_same(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return 0;
  return *a == *b;
}

struct lib_row {
  const char *name;
  int32_t start;
};

std::vector<match_record> make_library(const std::vector<lib_row> &rows) {
  std::vector<match_record> lib(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::memset(&lib[i], 0, sizeof lib[i]);
    std::strncpy(lib[i].name, rows[i].name, MATCH_NAME_SIZE - 1);
    lib[i].start_score = rows[i].start;
  }
  return lib;
}

// The conditions written out plainly, apart from the code under test.
bool reference_candidate(const std::vector<lib_row> &rows, int32_t i, int32_t current,
                         int32_t start, const char *name, draw_name_rule rule) {
  if (i == current || rows[i].start != start) return false;
  if (rule == DRAW_NAME_ANY) return true;
  bool same = ascii_same(rows[i].name, name) != 0;
  return rule == DRAW_NAME_SAME ? same : !same;
}

// Index: 0      1      2      3      4      5
// Name:  Ann    Bob    ann    Ann    ANN    Cy
// Start: 501    501    501    301    501    701
const std::vector<lib_row> kRows = {{"Ann", 501}, {"Bob", 501}, {"ann", 501},
                                    {"Ann", 301}, {"ANN", 501}, {"Cy", 701}};

struct candidate_case {
  const char *what;
  int32_t current;
  int32_t start;
  const char *name;
  draw_name_rule rule;
  bool any;  // whether the library holds a candidate at all
};

TEST(DrawCandidate, LandsOnTheFirstDrawnCandidateOrDrawsNothing) {
  const candidate_case cases[] = {
      {"same player, Ann at 501", 0, 501, "Ann", DRAW_NAME_SAME, true},
      {"same player ignores case of the slot name", 4, 501, "aNN", DRAW_NAME_SAME, true},
      {"same player, the only leg is the current one", 5, 701, "Cy", DRAW_NAME_SAME, false},
      {"same player, no leg at that start score", 0, 301, "Bob", DRAW_NAME_SAME, false},
      {"another player than Ann at 501", 0, 501, "Ann", DRAW_NAME_OTHER, true},
      {"another player, all of 301 is Ann's", 1, 301, "ann", DRAW_NAME_OTHER, false},
      {"another player than an empty name", 1, 501, "", DRAW_NAME_OTHER, true},
      {"any player at 501", 2, 501, "whoever", DRAW_NAME_ANY, true},
      {"any player, the one leg at 301 is current", 3, 301, "Ann", DRAW_NAME_ANY, false},
      {"any player, a start score nobody played", 0, 1001, "Ann", DRAW_NAME_ANY, false},
      {"current index outside the library", 99, 701, "Cy", DRAW_NAME_SAME, true},
  };
  const uint32_t seeds[] = {0u, 1u, 7u, 12345u, 0xFFFFFFFFu};
  std::vector<match_record> lib = make_library(kRows);
  const int32_t count = static_cast<int32_t>(lib.size());
  for (const candidate_case &c : cases) {
    draw_request request = {lib.data(), count, c.current, c.start, c.name, c.rule, ascii_same};
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
      bool expected = reference_candidate(kRows, i, c.current, c.start, c.name, c.rule);
      EXPECT_EQ(expected ? 1 : 0, draw_is_candidate(&request, i)) << c.what << ", index " << i;
      any = any || expected;
    }
    ASSERT_EQ(c.any, any) << c.what << ": the case's own premise";
    for (uint32_t seed : seeds) {
      // The expected index: the first of the seed's values, modulo the count, that lands on a
      // candidate; and how many values that took.
      std::vector<uint32_t> v = reference_values(seed, 1000);
      int32_t expected = -1;
      int used = 0;
      if (any) {
        for (uint32_t value : v) {
          ++used;
          int32_t r = static_cast<int32_t>(value % static_cast<uint32_t>(count));
          if (reference_candidate(kRows, r, c.current, c.start, c.name, c.rule)) {
            expected = r;
            break;
          }
        }
        ASSERT_NE(-1, expected) << c.what << ": no candidate within 1000 values";
      }
      draw_set_state(seed);
      EXPECT_EQ(expected, draw_candidate(&request)) << c.what << ", seed " << seed;
      // A case without a candidate draws no value at all; otherwise exactly those values.
      draw_set_state(seed);
      for (int i = 0; i < used; ++i) draw_value();
      uint32_t state_after = draw_state();
      draw_set_state(seed);
      draw_candidate(&request);
      EXPECT_EQ(state_after, draw_state()) << c.what << ", seed " << seed;
    }
  }
}

// The equality the caller hands in decides the name rules: a rule that compares case-
// sensitively sees "ann" and "ANN" as other players than "Ann".
TEST(DrawCandidate, TheCallersNameEqualityDecidesSameAndOther) {
  std::vector<match_record> lib = make_library(kRows);
  struct row {
    draw_name_equal_fn equal;
    draw_name_rule rule;
    int32_t expected[6];
  };
  int (*exact)(const char *, const char *) = [](const char *a, const char *b) {
    return std::strcmp(a, b) == 0 ? 1 : 0;
  };
  const row rows[] = {
      {ascii_same, DRAW_NAME_SAME, {0, 0, 1, 0, 1, 0}},
      {exact, DRAW_NAME_SAME, {0, 0, 0, 0, 0, 0}},
      {ascii_same, DRAW_NAME_OTHER, {0, 1, 0, 0, 0, 0}},
      {exact, DRAW_NAME_OTHER, {0, 1, 1, 0, 1, 0}},
  };
  for (const row &r : rows) {
    draw_request request = {lib.data(), 6, 0, 501, "Ann", r.rule, r.equal};
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(r.expected[i], draw_is_candidate(&request, i))
          << "rule " << r.rule << ", index " << i;
  }
}
}  // namespace
