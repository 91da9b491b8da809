#include <gtest/gtest.h>

#include <cstring>

#include "config/resource.h"
#include "config/settings.h"
#include "host/host_interface.h"
#include "plugin/memory.h"
#include "plugin/plugin.h"

namespace {
struct records {
  alignas(8) unsigned char plugin[512];
  alignas(8) unsigned char game[1024];
};

// These tests are about the context's life, not the dialog: the settings point at a module
// without dialog 101, so the setup step cannot show it and counts that as not confirmed.
void reset(records *r) {
  std::memset(r, 0, sizeof *r);
  host_set_ptr(r->plugin, PLUGIN_REC_GAME, r->game);
  g_settings.instance = GetModuleHandleA("ntdll.dll");
  ASSERT_NE(nullptr, g_settings.instance);
  ASSERT_EQ(nullptr, FindResourceA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP),
                                   reinterpret_cast<LPCSTR>(RT_DIALOG)));
}

TEST(PluginInfo, IndexZeroFillsTheThreeTextsAndLeavesTheFirstFourBytes) {
  unsigned char block[1024];
  std::memset(block, 0xAB, sizeof block);
  EXPECT_EQ(1, get_plugin_info(0, 0, reinterpret_cast<char *>(block)));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0xAB, block[i]) << i;
  EXPECT_STREQ("Player &Ghost", reinterpret_cast<char *>(block) + 4);
  EXPECT_STREQ("x7r_ghost", reinterpret_cast<char *>(block) + 260);
  EXPECT_EQ(0, block[516]);
}

TEST(PluginInfo, OtherIndexesReturnZeroAndWriteNothing) {
  const int indexes[] = {1, -1, 2, 0x7fffffff};
  for (int index : indexes) {
    unsigned char block[1024], before[1024];
    for (unsigned i = 0; i < sizeof block; ++i) block[i] = static_cast<unsigned char>(i * 7);
    std::memcpy(before, block, sizeof block);
    EXPECT_EQ(0, get_plugin_info(0x1234, index, reinterpret_cast<char *>(block))) << index;
    EXPECT_EQ(0, std::memcmp(before, block, sizeof block)) << index;
  }
}

TEST(NullHostPointers, AreAnsweredWithoutBeingUsed) {
  EXPECT_EQ(0, get_plugin_info(0, 0, nullptr));
  const int32_t codes[] = {EVENT_RELEASE, EVENT_SETUP, EVENT_GAME_START, EVENT_LEG_START,
                           EVENT_TURN, EVENT_STATUS, 6};
  for (int32_t code : codes) EXPECT_EQ(1, x7r_ghost(nullptr, code, nullptr, 1)) << code;
}

TEST(Initialize, Answers1198ForAnyArguments) {
  const int32_t args[][2] = {{0, 0}, {1, 2}, {-1, 0x7fffffff}};
  for (auto &a : args) EXPECT_EQ(1198, x7r_ghost_initialize(a[0], a[1]));
}

TEST(Dispatch, CodesThatAreNotExactlyAnEventDoNothing) {
  records r;
  reset(&r);
  const int32_t codes[] = {0, 1, 6, 3, 12, 130, 1028, 2048, -1};
  for (int32_t code : codes) {
    unsigned char before[sizeof r.plugin];
    std::memcpy(before, r.plugin, sizeof before);
    EXPECT_EQ(1, x7r_ghost(nullptr, code, r.plugin, 0)) << code;
    EXPECT_EQ(0, std::memcmp(before, r.plugin, sizeof before)) << code;
  }
}

// With a live context too: a code that merely contains the release or setup bit neither frees
// nor touches it.
TEST(Dispatch, CombinedCodesLeaveALiveContextAlone) {
  records r;
  reset(&r);
  x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0);
  plugin_context *ctx = context_of(r.plugin);
  ASSERT_NE(nullptr, ctx);
  ctx->ghost_flags = 1;
  ctx->slots[0].current_record = 3;
  plugin_context before;
  std::memcpy(&before, ctx, sizeof before);
  const int32_t codes[] = {3, 6, 10, 34, 130, 1026, 1028};
  for (int32_t code : codes) {
    mem_counters counts = mem_get_counters();
    EXPECT_EQ(1, x7r_ghost(nullptr, code, r.plugin, 0)) << code;
    EXPECT_EQ(ctx, context_of(r.plugin)) << code;
    EXPECT_EQ(0, std::memcmp(&before, ctx, sizeof before)) << code;
    EXPECT_EQ(counts.frees, mem_get_counters().frees) << code;
  }
  x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0);
}

TEST(Lifecycle, ReleaseTwiceAndReleaseWithoutContext) {
  records r;
  reset(&r);
  EXPECT_EQ(1, x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0));
  EXPECT_EQ(nullptr, context_of(r.plugin));
  EXPECT_EQ(1, x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0));
  ASSERT_NE(nullptr, context_of(r.plugin));
  EXPECT_EQ(1, x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0));
  EXPECT_EQ(nullptr, context_of(r.plugin));
  EXPECT_EQ(1, x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0));
  EXPECT_EQ(nullptr, context_of(r.plugin));
}

TEST(Lifecycle, SecondSetupReusesTheContextUntouched) {
  records r;
  reset(&r);
  x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0);
  plugin_context *ctx = context_of(r.plugin);
  ASSERT_NE(nullptr, ctx);
  ctx->slots[1].current_record = 7;
  lstrcpyA(ctx->slots[1].name, "kept");
  mem_counters before = mem_get_counters();
  x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0);
  EXPECT_EQ(ctx, context_of(r.plugin));
  EXPECT_EQ(before.allocations, mem_get_counters().allocations);
  EXPECT_EQ(7, ctx->slots[1].current_record);
  EXPECT_STREQ("kept", ctx->slots[1].name);
  x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0);
}

TEST(Lifecycle, SetupAfterReleaseStartsFromAZeroFilledContext) {
  records r;
  reset(&r);
  x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0);
  context_of(r.plugin)->slots[0].current_record = 5;
  context_of(r.plugin)->ghost_flags = 3;
  x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0);
  x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0);
  plugin_context *ctx = context_of(r.plugin);
  ASSERT_NE(nullptr, ctx);
  plugin_context zero;
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(0, std::memcmp(&zero, ctx, sizeof zero));
  x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0);
}

TEST(Lifecycle, ReleaseFreesTheLibraryAndTheContext) {
  records r;
  reset(&r);
  x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0);
  plugin_context *ctx = context_of(r.plugin);
  ctx->records = static_cast<match_record *>(mem_alloc_zero(3 * sizeof(match_record)));
  ctx->record_count = ctx->record_capacity = 3;
  mem_counters before = mem_get_counters();
  x7r_ghost(nullptr, EVENT_RELEASE, r.plugin, 0);
  EXPECT_EQ(before.frees + 2, mem_get_counters().frees);
}

TEST(Lifecycle, FailedContextAllocationKeepsTheAddressNull) {
  records r;
  reset(&r);
  mem_fail_nth(1);
  EXPECT_EQ(1, x7r_ghost(nullptr, EVENT_SETUP, r.plugin, 0));
  mem_fail_nth(0);
  EXPECT_EQ(nullptr, context_of(r.plugin));
  // Nothing else in the plug-in record changed either.
  unsigned char zero[sizeof r.plugin];
  std::memset(zero, 0, sizeof zero);
  host_set_ptr(zero, PLUGIN_REC_GAME, r.game);
  EXPECT_EQ(0, std::memcmp(zero, r.plugin, sizeof zero));
}
}  // namespace
