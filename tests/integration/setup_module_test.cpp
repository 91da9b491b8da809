// The setup step through the real module: a confirmed setup again in the same context keeps
// what each slot played last; a cancelled one changes nothing and sends nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game_support.h"
#include "host/host_interface.h"

namespace {

TEST(GhostGameSetup, SecondSetupKeepsTheCurrentRecordIndexes) {
  ghost_host g;
  std::string error;
  ASSERT_TRUE(open_ghost_host(&g, "games", 501, "Alice", &error)) << error;
  setup_choice choice = choose("501", "Alice", 0, 0, 1);
  ASSERT_EQ(1, run_setup(&g, &choice, &error));
  ASSERT_EQ("", error);
  game_options o = zero_human(3);
  o.release_at_end = false;
  game_transcript first_game;
  game_play(&g.h, o, &first_game);
  ASSERT_TRUE(first_game.ok) << first_game.error;
  const plugin_context *ctx = context_of_host(&g);
  int32_t kept0 = ctx->slots[0].current_record, kept1 = ctx->slots[1].current_record;
  EXPECT_EQ(first_game.legs.back().replay.record_index, kept0);

  // The second setup puts the ghost second: slot 1 takes over, slot 0 keeps its index.
  setup_choice again = choose("501", "Alice", 0, 0, 0);
  ASSERT_EQ(1, run_setup(&g, &again, &error));
  ASSERT_EQ("", error);
  ctx = context_of_host(&g);
  EXPECT_EQ(kept0, ctx->slots[0].current_record);
  EXPECT_EQ(kept1, ctx->slots[1].current_record);
  EXPECT_EQ(0, ctx->slots[0].active);
  EXPECT_EQ(1, ctx->slots[1].active);
  EXPECT_EQ(2u, ctx->ghost_flags);
  EXPECT_EQ(2, g.h.start_game_count);

  // And a third, back to first: the first leg then avoids the record slot 0 played last.
  setup_choice third = choose("501", "Alice", 0, 0, 1);
  ASSERT_EQ(1, run_setup(&g, &third, &error));
  ASSERT_EQ("", error);
  EXPECT_EQ(kept0, context_of_host(&g)->slots[0].current_record);
  o.legs = 1;
  game_transcript next_game;
  game_play(&g.h, o, &next_game);
  ASSERT_TRUE(next_game.ok) << next_game.error;
  EXPECT_NE(kept0, next_game.legs[0].replay.record_index);
  EXPECT_EQ("", check_leg_replay(next_game.legs[0]));
  close_ghost_host(&g);
}

TEST(GhostGameSetup, CancelChangesNothingAndSendsNothing) {
  ghost_host g;
  std::string error;
  ASSERT_TRUE(open_ghost_host(&g, "games", 501, "Alice", &error)) << error;
  setup_choice choice = choose("501", "Alice", 1, 0, 0);
  ASSERT_EQ(1, run_setup(&g, &choice, &error));
  ASSERT_EQ("", error);
  game_options o = zero_human(1);
  o.release_at_end = false;
  game_transcript t;
  game_play(&g.h, o, &t);
  ASSERT_TRUE(t.ok) << t.error;

  plugin_context before = *context_of_host(&g);
  unsigned char setup_before[sizeof g.h.game_setup], game_before[sizeof g.h.game_record],
      plugin_before[sizeof g.h.plugin_record];
  std::memcpy(setup_before, g.h.game_setup, sizeof setup_before);
  std::memcpy(game_before, g.h.game_record, sizeof game_before);
  std::memcpy(plugin_before, g.h.plugin_record, sizeof plugin_before);
  g.h.messages.clear();

  setup_choice cancel = choose("501", "Bob", 0, 0, 1);
  cancel.cancel = true;
  EXPECT_EQ(1, run_setup(&g, &cancel, &error));
  ASSERT_EQ("", error);
  const plugin_context *ctx = context_of_host(&g);
  EXPECT_EQ(before.ghost_flags, ctx->ghost_flags);
  EXPECT_EQ(0, std::memcmp(before.slots, ctx->slots, sizeof before.slots));
  EXPECT_EQ(0, std::memcmp(setup_before, g.h.game_setup, sizeof setup_before));
  EXPECT_EQ(0, std::memcmp(game_before, g.h.game_record, sizeof game_before));
  EXPECT_EQ(0, std::memcmp(plugin_before, g.h.plugin_record, sizeof plugin_before));
  EXPECT_EQ(1, g.h.start_game_count);
  EXPECT_EQ(0, count_messages(g.h, -1, HOST_START_GAME));
  EXPECT_EQ(0, count_messages(g.h, -1, HOST_GET_GAME_SETUP));
  close_ghost_host(&g);
}
}  // namespace
