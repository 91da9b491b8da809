#include <gtest/gtest.h>

#include <cstring>

#include "plugin/memory.h"

namespace {
TEST(Memory, ZeroFilledBlockAndFreeAndClear) {
  unsigned char *p = static_cast<unsigned char *>(mem_alloc_zero(300));
  ASSERT_NE(nullptr, p);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(0, p[i]) << i;
  mem_free_clear(&p);
  EXPECT_EQ(nullptr, p);
  mem_counters before = mem_get_counters();
  mem_free_clear(&p);  // a null variable frees nothing
  EXPECT_EQ(before.frees, mem_get_counters().frees);
}

TEST(Memory, NthAllocationFailsOnceThenAllocationsSucceedAgain) {
  mem_fail_nth(3);
  void *a = mem_alloc(8);
  void *b = mem_alloc_zero(8);
  void *c = mem_alloc(8);
  void *d = mem_alloc(8);
  EXPECT_NE(nullptr, a);
  EXPECT_NE(nullptr, b);
  EXPECT_EQ(nullptr, c);
  EXPECT_NE(nullptr, d);
  mem_free_clear(&a);
  mem_free_clear(&b);
  mem_free_clear(&d);
}

TEST(Memory, CountersBalanceOverAllocateAndFree) {
  mem_counters before = mem_get_counters();
  void *blocks[5];
  for (void *&b : blocks) b = mem_alloc(16);
  for (void *&b : blocks) mem_free_clear(&b);
  mem_counters after = mem_get_counters();
  EXPECT_EQ(5, after.allocations - before.allocations);
  EXPECT_EQ(5, after.frees - before.frees);
}
}  // namespace
