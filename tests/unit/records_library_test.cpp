// The record library's block: appends keep order and indexes, growth is geometric (a bounded
// number of allocations for many appends), a failed growth falls back to an exact block, the
// trim leaves exactly record_count records, clearing frees everything.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "plugin/context.h"
#include "plugin/memory.h"
#include "records/record_library.h"

namespace {
match_record leg(int id) {
  match_record r;
  std::memset(&r, 0, sizeof r);
  std::snprintf(r.name, sizeof r.name, "player %d", id);
  r.start_score = 501;
  r.rounds[0] = static_cast<int16_t>(id);
  r.rounds[99] = static_cast<int16_t>(-id);
  return r;
}

struct RecordLibrary : ::testing::Test {
  plugin_context ctx;
  mem_counters start;
  void SetUp() override {
    std::memset(&ctx, 0, sizeof ctx);
    start = mem_get_counters();
  }
  void TearDown() override {
    mem_fail_nth(0);
    clear_record_library(&ctx);
    mem_counters end = mem_get_counters();
    EXPECT_EQ(end.allocations - start.allocations, end.frees - start.frees) << "blocks leaked";
  }
  void expect_legs(int count) {
    ASSERT_EQ(count, ctx.record_count);
    for (int i = 0; i < count; ++i) {
      match_record want = leg(i);
      ASSERT_EQ(0, std::memcmp(&want, &ctx.records[i], sizeof want)) << "record " << i;
    }
  }
};

TEST_F(RecordLibrary, AppendsKeepOrderAndGrowGeometrically) {
  const int kLegs = 5000;
  for (int i = 0; i < kLegs; ++i) {
    match_record r = leg(i);
    ASSERT_EQ(1, append_match_record(&ctx, &r));
    ASSERT_NE(nullptr, ctx.records);
    ASSERT_GE(ctx.record_capacity, ctx.record_count);
  }
  expect_legs(kLegs);
  // Doubling: about log2(5000) = 13 blocks. One block per append would be 5000.
  EXPECT_LE(mem_get_counters().allocations - start.allocations, 14);
}

TEST_F(RecordLibrary, TrimLeavesExactlyCountRecords) {
  for (int i = 0; i < 5; ++i) {
    match_record r = leg(i);
    append_match_record(&ctx, &r);
  }
  EXPECT_GT(ctx.record_capacity, 5);  // doubling left spare room
  trim_record_library(&ctx);
  EXPECT_EQ(5, ctx.record_capacity);
  expect_legs(5);
  // The block is exactly five records: the heap says so.
  EXPECT_EQ(5 * sizeof(match_record), LocalSize(LocalHandle(ctx.records)));
  long allocations = mem_get_counters().allocations;
  trim_record_library(&ctx);  // already exact: nothing taken
  EXPECT_EQ(allocations, mem_get_counters().allocations);
}

TEST_F(RecordLibrary, TrimOfAnEmptyLibraryLeavesNull) {
  trim_record_library(&ctx);
  EXPECT_EQ(nullptr, ctx.records);
  EXPECT_EQ(0, ctx.record_count);
  EXPECT_EQ(0, ctx.record_capacity);
}

TEST_F(RecordLibrary, FailedTrimKeepsTheLargerBlock) {
  for (int i = 0; i < 3; ++i) {
    match_record r = leg(i);
    append_match_record(&ctx, &r);
  }
  match_record *before = ctx.records;
  int32_t capacity = ctx.record_capacity;
  mem_fail_nth(1);
  trim_record_library(&ctx);
  EXPECT_EQ(before, ctx.records);
  EXPECT_EQ(capacity, ctx.record_capacity);
  expect_legs(3);
}

TEST_F(RecordLibrary, FailedDoublingFallsBackToAnExactBlock) {
  for (int i = 0; i < 4; ++i) {
    match_record r = leg(i);
    append_match_record(&ctx, &r);
  }
  ASSERT_EQ(4, ctx.record_capacity);
  mem_fail_nth(1);  // the doubled block of 8
  match_record r = leg(4);
  EXPECT_EQ(1, append_match_record(&ctx, &r));
  EXPECT_EQ(5, ctx.record_capacity);
  expect_legs(5);
}

TEST_F(RecordLibrary, LegIsLostOnlyWhenNoBlockAtAll) {
  // The first block is one record: doubling and the exact block are the same allocation.
  mem_fail_nth(1);
  match_record r = leg(0);
  EXPECT_EQ(0, append_match_record(&ctx, &r));
  EXPECT_EQ(nullptr, ctx.records);
  EXPECT_EQ(0, ctx.record_count);
  EXPECT_EQ(1, append_match_record(&ctx, &r));
  // Growing 1 -> 2 is one allocation as well: when it fails the library stays as it was.
  mem_fail_nth(1);
  match_record *block = ctx.records;
  match_record lost = leg(1);
  EXPECT_EQ(0, append_match_record(&ctx, &lost));
  EXPECT_EQ(block, ctx.records);
  expect_legs(1);
}

TEST_F(RecordLibrary, ClearFreesTheBlock) {
  for (int i = 0; i < 3; ++i) {
    match_record r = leg(i);
    append_match_record(&ctx, &r);
  }
  long frees = mem_get_counters().frees;
  clear_record_library(&ctx);
  EXPECT_EQ(frees + 1, mem_get_counters().frees);
  EXPECT_EQ(nullptr, ctx.records);
  EXPECT_EQ(0, ctx.record_count);
  EXPECT_EQ(0, ctx.record_capacity);
  clear_record_library(&ctx);  // an empty library frees nothing
  EXPECT_EQ(frees + 1, mem_get_counters().frees);
}
}  // namespace
