// Whole games against the real module: the setup event opens the real dialog, a scripted user
// confirms it, the module sends HOST_START_GAME and the host runs the game-start event inside
// that send; then legs are played turn by turn until the release event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game_support.h"
#include "host/host_interface.h"
#include "tools/hostsim/transcript.h"

namespace {

struct game_case {
  const char *label;
  int ghost_first;  // "Ghost is First" ticked
  int random;
  int hidden;
  int mode;         // the host's mode word
  const char *setup_name;  // expected name in the game set-up record
  // Expected names: "" = every leg replays a record of the setup's player; "*" = any player,
  // each leg's record name shown after the leg start; otherwise that player for every leg.
  const char *replayed;
  bool refreshes;  // name refreshes reach the ghost's player window
};

const game_case kCases[] = {
    {"FixedFirst", 1, 0, 0, 1, "Alice", "", false},
    {"FixedSecond", 0, 0, 0, 1, "Alice", "", false},
    {"FixedHiddenHasNoEffect", 0, 0, 1, 0, "Alice", "", false},
    {"RandomPerGame", 1, 1, 0, 1, "Alice", "Bob", true},
    {"RandomPerLeg", 0, 1, 0, 0, "Alice", "*", true},
    {"RandomHiddenPerLeg", 1, 1, 1, 0, "ghost", "*", false},
    {"RandomHiddenPerGame", 0, 1, 1, 1, "ghost", "Bob", false},
};

void PrintTo(const game_case &c, std::ostream *os) { *os << c.label; }

class GhostGame : public ::testing::TestWithParam<game_case> {};

TEST_P(GhostGame, SetupStartsTheGameAndTheGhostReplaysRecordedLegs) {
  const game_case &c = GetParam();
  ghost_host g;
  std::string error;
  ASSERT_TRUE(open_ghost_host(&g, "games", 501, "Alice", &error)) << error;
  hostsim_set_mode(&g.h, c.mode);
  host_set_i32(g.h.game_setup, SETUP_REC_CLEARED, 7);
  host_set_i32(g.h.game_setup, SETUP_REC_CLEARED + 4, 7);

  setup_choice choice = choose("501", "Alice", c.random, c.hidden, c.ghost_first);
  EXPECT_EQ(1, run_setup(&g, &choice, &error));
  ASSERT_EQ("", error);
  EXPECT_EQ(g.folder, choice.shown_folder);

  const int ghost = c.ghost_first ? 0 : 1, human = 1 - ghost;
  const plugin_context *ctx = context_of_host(&g);
  ASSERT_NE(nullptr, ctx);
  EXPECT_EQ(static_cast<uint32_t>(ghost + 1), ctx->ghost_flags);
  EXPECT_EQ(1, ctx->slots[ghost].active);
  EXPECT_EQ(0, ctx->slots[human].active);

  // HOST_START_GAME came once, after the flag was set; the game-start event inside it cleared
  // the flag.
  ASSERT_EQ(1, g.h.start_game_count);
  int start_messages = 0;
  for (const hostsim_message &m : g.h.messages)
    if (m.window == -1 && m.message == HOST_START_GAME) {
      ++start_messages;
      EXPECT_TRUE(m.from_setup_flag);
    }
  EXPECT_EQ(1, start_messages);
  EXPECT_EQ(1, count_messages(g.h, -1, HOST_GET_GAME_SETUP));
  EXPECT_EQ(0, host_i32(g.h.plugin_record, PLUGIN_REC_FROM_SETUP));

  // Only the ghost's half of the set-up record was written.
  EXPECT_STREQ(c.setup_name, hostsim_setup_name(&g.h, ghost));
  EXPECT_EQ(501, hostsim_setup_start_score(&g.h, ghost));
  EXPECT_EQ(0, host_i32(g.h.game_setup, SETUP_REC_CLEARED + 4 * ghost));
  EXPECT_STREQ("You", hostsim_setup_name(&g.h, human));
  EXPECT_EQ(7, host_i32(g.h.game_setup, SETUP_REC_CLEARED + 4 * human));
  EXPECT_EQ(1, hostsim_controlled(&g.h, ghost));
  EXPECT_EQ(0, hostsim_controlled(&g.h, human));

  std::string setup_player = ctx->slots[ghost].name;
  game_options o = zero_human(4);
  o.peek = peek_replay;
  o.peek_user = &g.sources;
  game_transcript t;
  game_play(&g.h, o, &t);
  ASSERT_TRUE(t.ok) << t.error << transcript_format(t);
  ASSERT_EQ(4u, t.legs.size());
  EXPECT_EQ(ghost, t.ghost_player);
  EXPECT_EQ(4, t.legs_won[ghost]);
  EXPECT_EQ(0, t.stray_posts);

  for (size_t i = 0; i < t.legs.size(); ++i) {
    const game_leg &leg = t.legs[i];
    SCOPED_TRACE("leg " + std::to_string(leg.number));
    EXPECT_EQ("", check_leg_replay(leg));
    EXPECT_EQ(ghost, leg.winner);
    EXPECT_EQ(501, leg.replay.start_score);
    EXPECT_EQ("alice_bob.csv", leg.replay.source_file);
    std::string name = leg.replay.name;
    if (std::strcmp(c.replayed, "") == 0) {
      EXPECT_EQ(setup_player, name);
    } else if (std::strcmp(c.replayed, "*") != 0) {
      EXPECT_EQ(c.replayed, name);
    } else {
      EXPECT_EQ(leg.replay.slot_name, name);
    }
    if (c.random && c.hidden)
      EXPECT_EQ("ghost", leg.shown_name[ghost]);
    else if (!c.random)
      EXPECT_EQ(c.setup_name, leg.shown_name[ghost]);
    else
      EXPECT_EQ(name, leg.shown_name[ghost]);
    EXPECT_EQ("You", leg.shown_name[human]);
    // Within one player a leg never replays the record of the leg before when there is another.
    if (i > 0 && std::strcmp(c.replayed, "Bob") != 0) {
      EXPECT_NE(t.legs[i - 1].replay.record_index, leg.replay.record_index);
    }
  }
  int refreshes = count_messages(g.h, ghost, PLAYER_NAME_CHANGED);
  if (c.refreshes)
    EXPECT_GT(refreshes, 0);
  else
    EXPECT_EQ(0, refreshes);
  EXPECT_EQ(0, count_messages(g.h, human, PLAYER_NAME_CHANGED));
  // The release event at the end took the context away.
  EXPECT_EQ(nullptr, context_of_host(&g));
  close_ghost_host(&g);
}

INSTANTIATE_TEST_SUITE_P(Cases, GhostGame, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<game_case> &info) {
                           return std::string(info.param.label);
                         });

// The host's own player from its model: realistic visits, busts kept at 0, a leg finished on a
// checkout of at most 170, and the ghost still replaying its record until someone wins.
TEST(GhostGameModel, HumanModelPlaysLegsByTheRules) {
  ghost_host g;
  std::string error;
  ASSERT_TRUE(open_ghost_host(&g, "games", 301, "Dave", &error)) << error;
  setup_choice choice = choose("301", "Dave", 0, 0, 0);
  ASSERT_EQ(1, run_setup(&g, &choice, &error));
  ASSERT_EQ("", error);
  game_options o;
  game_default_options(&o);
  o.legs = 6;
  o.treble_percent = 45;
  o.peek = peek_replay;
  o.peek_user = &g.sources;
  game_transcript t;
  game_play(&g.h, o, &t);
  ASSERT_TRUE(t.ok) << t.error << transcript_format(t);
  ASSERT_EQ(6u, t.legs.size());
  EXPECT_EQ(6, t.legs_won[0] + t.legs_won[1]);
  EXPECT_GT(t.legs_won[0], 0) << "a strong model player wins against a five-visit ghost";
  for (const game_leg &leg : t.legs) {
    SCOPED_TRACE("leg " + std::to_string(leg.number));
    EXPECT_EQ("", check_leg_replay(leg));
    EXPECT_EQ(301, leg.start_score);
    EXPECT_EQ("Dave", leg.replay.name);
    EXPECT_EQ("carol_dave.csv", leg.replay.source_file);
    for (const game_round &r : leg.rounds) {
      if (!r.thrown[0]) continue;
      EXPECT_GE(r.score[0], 0);
      EXPECT_LE(r.score[0], 180);
      EXPECT_NE(1, r.remaining[0]);
      EXPECT_GE(r.remaining[0], 0);
    }
    if (leg.winner == 0) {
      EXPECT_LE(leg.checkout, 170);
    }
    int points = 0, visits = 0;
    for (const game_round &r : leg.rounds) {
      if (!r.thrown[0]) continue;
      points += r.score[0];
      ++visits;
    }
    EXPECT_EQ(points, leg.points[0]);
    EXPECT_EQ(visits, leg.visits[0]);
  }
  close_ghost_host(&g);
}
}  // namespace
