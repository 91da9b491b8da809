#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ghost/draw.h"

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

uint32_t g_seed = 0;
uint32_t pinned_seed() { return g_seed; }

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

TEST(DrawGenerator, SeedingTakesTheStateFromTheSeedSource) {
  draw_seed_fn saved = draw_seed_source;
  draw_seed_source = pinned_seed;
  const uint32_t seeds[] = {1u, 12345u, 0xFFFFFFFFu};
  for (uint32_t seed : seeds) {
    g_seed = seed;
    draw_set_state(999);
    draw_seed();
    EXPECT_EQ(seed, draw_state());
    EXPECT_EQ(reference_values(seed, 1)[0], draw_value());
  }
  draw_seed_source = saved;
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
}  // namespace
