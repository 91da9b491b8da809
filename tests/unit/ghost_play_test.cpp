#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ghost/draw.h"
#include "ghost/draw_seed.h"
#include "ghost/ghost_play.h"
#include "host/host_interface.h"
#include "plugin/memory.h"
#include "plugin/plugin.h"
#include "support/support.h"
#include "tools/hostsim/host.h"

namespace {
// ---------------------------------------------------------------------------------------------
// Fixture: the simulated host around the linked entry points, a context hung on its plug-in
// record, a pinned seed.
// ---------------------------------------------------------------------------------------------
uint32_t g_seed = 0;
int g_seed_calls = 0;
DWORD WINAPI pinned_seed() {
  ++g_seed_calls;
  return g_seed;
}

// Points the seeding's tick count at pinned_seed.
void pin_seed() {
  draw_seed_calls calls = {pinned_seed};
  draw_set_seed_calls(&calls);
}

struct play {
  hostsim h;
  plugin_context *ctx;
  bool ok;
};

struct play_closer {
  void operator()(play *p) const {
    if (p->ok) hostsim_event(&p->h, EVENT_RELEASE);
    hostsim_close(&p->h);
    draw_set_seed_calls(nullptr);
    delete p;
  }
};
typedef std::unique_ptr<play, play_closer> play_ptr;

play_ptr open_play() {
  play_ptr p(new play);
  std::string error;
  p->ok = hostsim_open_linked(&p->h, get_plugin_info, x7r_ghost_initialize, x7r_ghost, &error);
  EXPECT_TRUE(p->ok) << error;
  p->ctx = static_cast<plugin_context *>(mem_alloc_zero(sizeof(plugin_context)));
  host_set_ptr(p->h.plugin_record, PLUGIN_REC_CONTEXT, p->ctx);
  g_seed = 0;
  g_seed_calls = 0;
  pin_seed();
  return p;
}

struct rec_entry {
  const char *name;
  int32_t start;
};

// Record i's round k holds 1000·(i+1) + k, so a posted score tells which record was played.
void load_library(plugin_context *ctx, const rec_entry *entries, int n) {
  mem_free_clear(&ctx->records);
  ctx->records = static_cast<match_record *>(mem_alloc_zero(sizeof(match_record) * n));
  for (int i = 0; i < n; ++i) {
    lstrcpynA(ctx->records[i].name, entries[i].name, MATCH_NAME_SIZE);
    ctx->records[i].start_score = entries[i].start;
    for (int k = 0; k < MATCH_ROUNDS; ++k)
      ctx->records[i].rounds[k] = static_cast<int16_t>(1000 * (i + 1) + k);
  }
  ctx->record_count = ctx->record_capacity = n;
}

void set_ghost(plugin_context *ctx, int p, const char *name, int32_t start, int32_t current,
               int32_t random, int32_t hidden) {
  ghost_slot *s = &ctx->slots[p];
  s->active = 1;
  lstrcpynA(s->name, name, sizeof s->name);
  s->start_score = start;
  s->current_record = current;
  s->random = random;
  s->hidden = hidden;
  ctx->ghost_flags = static_cast<uint32_t>(p + 1);
}

// The state of the generator after n draw values from seed, from the recurrence itself.
uint32_t state_after(uint32_t seed, int n) {
  uint64_t s = seed;
  for (int i = 0; i < n; ++i) s = (s * 214013ull + 2531011ull) & 0xFFFFFFFFull;
  return static_cast<uint32_t>(s);
}

// Seeding sets the generator's state from the seed source, the tick count unless pinned.
TEST(DrawGenerator, SeedingTakesTheStateFromTheSeedSource) {
  pin_seed();
  const uint32_t seeds[] = {1u, 12345u, 0xFFFFFFFFu};
  for (uint32_t seed : seeds) {
    g_seed = seed;
    draw_set_state(999);
    draw_seed();
    EXPECT_EQ(seed, draw_state());
    EXPECT_EQ((state_after(seed, 1) >> 16) & 0x7FFFu, draw_value());
  }
  draw_set_seed_calls(nullptr);
}

// Index: 0      1      2      3      4
// Name:  Ann    Bob    ann    Ann    ANN
// Start: 501    501    501    301    501
const rec_entry kLib5[] = {{"Ann", 501}, {"Bob", 501}, {"ann", 501}, {"Ann", 301}, {"ANN", 501}};

// With seed 0 the values modulo 5 run 3 4 3 2 0 2 0 0 0 2 ...; seed 1: 1 2 4 0 ...;
// seed 7: 1 2 0 0 1 1 2 4 2 4 3 ...; seed 12345: 4 4 0 0 3 0 ...
struct draw_case {
  const char *slot_name;
  int32_t start;
  int32_t current;
  uint32_t seed;
  int32_t expected;     // current record index afterwards
  const char *name;     // slot name afterwards
  int values_used;      // draw values taken (0: no draw)
};

// ---------------------------------------------------------------------------------------------
// Fixed player: each leg start draws another leg of the same player at the same start score.
// ---------------------------------------------------------------------------------------------
TEST(GhostLegStart, FixedPlayerDrawsAnotherLegOfTheSamePlayer) {
  const draw_case cases[] = {
      {"Ann", 501, 0, 0, 4, "Ann", 2},      // 3 is at 301; 4 (ANN) matches
      {"Ann", 501, 4, 0, 2, "Ann", 4},      // 3 no, 4 is current, 3 no, 2 (ann)
      {"Ann", 501, 2, 1, 4, "Ann", 3},      // 1 is Bob, 2 current, 4
      {"Ann", 501, 0, 12345, 4, "Ann", 1},  // first value hits
      {"Ann", 301, 0, 0, 3, "Ann", 1},      // the only 301 leg
      {"Ann", 301, 3, 0, 3, "Ann", 0},      // the only 301 leg is current: no draw
      {"Cid", 501, 1, 0, 1, "Cid", 0},      // no leg of that player
      {"Bob", 501, 1, 0, 1, "Bob", 0},      // Bob's only leg is current
      {"bob", 501, 0, 0, 1, "bob", 14},     // case ignored; many values until 1
      {"bob", 501, 0, 7, 1, "bob", 1},
  };
  const int32_t modes[] = {0, 1, 2};
  for (int32_t mode : modes) {
    for (const draw_case &c : cases) {
      play_ptr p = open_play();
      ASSERT_TRUE(p->ok);
      load_library(p->ctx, kLib5, 5);
      set_ghost(p->ctx, 1, c.slot_name, c.start, c.current, 0, 0);
      hostsim_set_mode(&p->h, mode);
      g_seed = c.seed;
      EXPECT_EQ(1, hostsim_event(&p->h, EVENT_LEG_START));
      SCOPED_TRACE(testing::Message() << "mode " << mode << " slot " << c.slot_name << " "
                                      << c.start << " current " << c.current << " seed "
                                      << c.seed);
      EXPECT_EQ(c.expected, p->ctx->slots[1].current_record);
      EXPECT_STREQ(c.name, p->ctx->slots[1].name);
      EXPECT_EQ(state_after(c.seed, c.values_used), draw_state());
      EXPECT_EQ(1, g_seed_calls);
      EXPECT_EQ(1, hostsim_controlled(&p->h, 1));
      EXPECT_EQ(0, hostsim_controlled(&p->h, 0));
      EXPECT_EQ(0, count_messages(p->h, 1, PLAYER_NAME_CHANGED));
      EXPECT_STREQ("Player 2", hostsim_player_name(&p->h, 1));
    }
  }
}

TEST(GhostLegStart, FixedPlayerWithOneRecordDrawsItOnceThenReplaysIt) {
  // The player's only leg is at index 2; a new context starts at index 0.
  const rec_entry lib[] = {{"Tom", 501}, {"Ann", 701}, {"Ann", 501}, {"Tom", 501}};
  const uint32_t seeds[] = {0, 1, 7, 12345, 99};
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, lib, 4);
  set_ghost(p->ctx, 0, "Ann", 501, 0, 0, 0);
  for (int leg = 0; leg < 5; ++leg) {
    g_seed = seeds[leg];
    hostsim_event(&p->h, EVENT_LEG_START);
    EXPECT_EQ(2, p->ctx->slots[0].current_record) << "leg " << leg;
    hostsim_set_turn(&p->h, 0, 0);
    EXPECT_EQ(2, hostsim_event(&p->h, EVENT_TURN));
  }
  hostsim_pump();
  EXPECT_EQ(std::vector<int32_t>(5, 3000), p->h.posted_scores);

  // At index 0 the only record is current from the start: no draw at all.
  const rec_entry only[] = {{"Ann", 501}};
  load_library(p->ctx, only, 1);
  p->ctx->slots[0].current_record = 0;
  g_seed = 5;
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(0, p->ctx->slots[0].current_record);
  EXPECT_EQ(5u, draw_state());
}

TEST(GhostLegStart, SeveralRecordsNeverReplayTheSameRecordTwiceInARow) {
  const rec_entry lib[] = {{"Ann", 501}, {"Bob", 501}, {"ann", 501}, {"Ann", 501},
                          {"Ann", 301}, {"Bob", 501}, {"ANN", 501}};
  const int32_t ann_501[] = {0, 2, 3, 6};
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, lib, 7);
  set_ghost(p->ctx, 1, "Ann", 501, 0, 0, 0);
  int seen[7] = {0};
  int32_t last = 0;
  for (int leg = 0; leg < 200; ++leg) {
    g_seed = static_cast<uint32_t>(leg) * 2654435761u;
    hostsim_event(&p->h, EVENT_LEG_START);
    int32_t now = p->ctx->slots[1].current_record;
    ASSERT_NE(last, now) << "leg " << leg;
    bool ann = false;
    for (int32_t i : ann_501) ann = ann || i == now;
    ASSERT_TRUE(ann) << "leg " << leg << " played record " << now;
    ++seen[now];
    last = now;
  }
  for (int32_t i : ann_501) EXPECT_GT(seen[i], 0) << i;
}

// ---------------------------------------------------------------------------------------------
// Random ghost, mode word other than 1: each leg start draws any leg at the start score.
// ---------------------------------------------------------------------------------------------
TEST(GhostLegStart, RandomGhostDrawsAnyPlayersLegAndShowsTheName) {
  const draw_case cases[] = {
      {"Zed", 501, 0, 0, 4, "ANN", 2},
      {"Zed", 501, 4, 0, 2, "ann", 4},
      {"Zed", 501, 0, 1, 1, "Bob", 1},
      {"Zed", 501, 1, 12345, 4, "ANN", 1},
      {"Zed", 301, 0, 7, 3, "Ann", 11},
      {"Zed", 301, 3, 0, 3, "Zed", 0},  // no candidate: index and name stay, still shown
      {"Zed", 701, 0, 0, 0, "Zed", 0},
  };
  const int32_t modes[] = {0, 2, -1};
  for (int32_t mode : modes) {
    for (const draw_case &c : cases) {
      play_ptr p = open_play();
      ASSERT_TRUE(p->ok);
      load_library(p->ctx, kLib5, 5);
      set_ghost(p->ctx, 0, c.slot_name, c.start, c.current, 1, 0);
      hostsim_set_mode(&p->h, mode);
      g_seed = c.seed;
      EXPECT_EQ(1, hostsim_event(&p->h, EVENT_LEG_START));
      SCOPED_TRACE(testing::Message() << "mode " << mode << " start " << c.start << " current "
                                      << c.current << " seed " << c.seed);
      EXPECT_EQ(c.expected, p->ctx->slots[0].current_record);
      EXPECT_STREQ(c.name, p->ctx->slots[0].name);
      EXPECT_EQ(state_after(c.seed, c.values_used), draw_state());
      EXPECT_EQ(1, hostsim_controlled(&p->h, 0));
      // The refresh: name in the game record first, then 0x812D and 0x812C to player 0.
      EXPECT_STREQ(c.name, hostsim_player_name(&p->h, 0));
      std::vector<hostsim_message> to_player;
      for (const hostsim_message &m : p->h.messages)
        if (m.window >= 0) to_player.push_back(m);
      ASSERT_EQ(2u, to_player.size());
      EXPECT_EQ(0, to_player[0].window);
      EXPECT_EQ(PLAYER_NAME_CHANGED, to_player[0].message);
      EXPECT_EQ(PLAYER_REDRAW, to_player[1].message);
      EXPECT_EQ(0, to_player[1].window);
      EXPECT_EQ(c.name, to_player[0].player_name);
      EXPECT_EQ(0u, to_player[0].wparam);
      EXPECT_EQ(0, to_player[0].lparam);
      EXPECT_STREQ("Player 2", hostsim_player_name(&p->h, 1));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Random ghost, mode word 1: the game start draws a new opponent's name; the leg start then
// draws among that player's legs.
// ---------------------------------------------------------------------------------------------
TEST(GhostGameStart, RandomGhostInMode1DrawsAnotherPlayersName) {
  const draw_case cases[] = {
      {"Ann", 501, 0, 0, 0, "Bob", 14},  // Bob's is the only leg under another name
      {"Ann", 501, 1, 0, 1, "Ann", 0},   // ... and it is current: no draw
      {"Bob", 501, 0, 0, 0, "ANN", 2},
      {"Bob", 501, 1, 12345, 1, "ANN", 1},
      {"", 501, 0, 1, 0, "Bob", 1},      // an empty name differs from every name
      {"", 501, 0, 0, 0, "ANN", 2},
      {"Ann", 301, 0, 0, 0, "Ann", 0},   // every 301 leg is Ann's: the name stays
      {"Bob", 301, 0, 0, 0, "Ann", 1},
  };
  for (const draw_case &c : cases) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    load_library(p->ctx, kLib5, 5);
    set_ghost(p->ctx, 1, c.slot_name, c.start, c.current, 1, 0);
    hostsim_set_mode(&p->h, 1);
    host_set_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP, 1);
    g_seed = c.seed;
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_GAME_START, 0));
    SCOPED_TRACE(testing::Message() << "slot '" << c.slot_name << "' " << c.start << " current "
                                    << c.current << " seed " << c.seed);
    EXPECT_EQ(c.expected, p->ctx->slots[1].current_record);
    EXPECT_STREQ(c.name, p->ctx->slots[1].name);
    EXPECT_EQ(state_after(c.seed, c.values_used), draw_state());
    EXPECT_EQ(0, host_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP));
    EXPECT_EQ(1, hostsim_controlled(&p->h, 1));
    EXPECT_STREQ(c.name, hostsim_player_name(&p->h, 1));
    EXPECT_EQ(1, count_messages(p->h, 1, PLAYER_NAME_CHANGED));
    EXPECT_EQ(1, count_messages(p->h, 1, PLAYER_REDRAW));
    EXPECT_EQ(0, count_messages(p->h, 0, PLAYER_NAME_CHANGED));
  }
}

TEST(GhostGameStart, Mode1WhereEveryRecordHasTheSlotsNameKeepsItAndStillRefreshes) {
  const rec_entry lib[] = {{"ANN", 501}, {"ann", 501}, {"Ann", 501}, {"aNN", 301}};
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, lib, 4);
  set_ghost(p->ctx, 1, "Ann", 501, 0, 1, 0);
  hostsim_set_mode(&p->h, 1);
  g_seed = 77;
  hostsim_event(&p->h, EVENT_GAME_START, 1);
  EXPECT_STREQ("Ann", p->ctx->slots[1].name);
  EXPECT_EQ(0, p->ctx->slots[1].current_record);
  EXPECT_EQ(77u, draw_state());
  EXPECT_STREQ("Ann", hostsim_player_name(&p->h, 1));
  EXPECT_EQ(1, count_messages(p->h, 1, PLAYER_NAME_CHANGED));
  EXPECT_EQ(1, count_messages(p->h, 1, PLAYER_REDRAW));
}

TEST(GhostGameStart, RefreshWritesAtMost63CharactersAndANul) {
  std::string long_name(63, 'x');
  long_name[0] = 'L';
  const rec_entry lib[] = {{long_name.c_str(), 501}, {"Bob", 501}};
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, lib, 2);
  set_ghost(p->ctx, 0, "Bob", 501, 1, 1, 0);
  hostsim_set_mode(&p->h, 1);
  const uint32_t name_end = GAME_REC_PLAYER_NAME + GAME_REC_NAME_SIZE;
  std::memset(p->h.game_record + name_end, 0x5A, GAME_REC_CONTROLLED - name_end);
  hostsim_event(&p->h, EVENT_GAME_START, 1);
  EXPECT_EQ(long_name, hostsim_player_name(&p->h, 0));
  for (uint32_t i = name_end; i < GAME_REC_CONTROLLED; ++i)
    ASSERT_EQ(0x5A, p->h.game_record[i]) << i;
}

TEST(GhostGameStart, Mode1OpponentThenLegsOfThatPlayer) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, kLib5, 5);
  set_ghost(p->ctx, 0, "Bob", 501, 1, 1, 0);
  hostsim_set_mode(&p->h, 1);
  host_set_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP, 1);
  g_seed = 12345;
  hostsim_event(&p->h, EVENT_GAME_START, 0);
  EXPECT_STREQ("ANN", p->ctx->slots[0].name);
  EXPECT_EQ(1, p->ctx->slots[0].current_record);
  // Mode 1 leg start: within the new player (case ignored), no name change, no refresh.
  g_seed = 0;
  p->h.messages.clear();
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(4, p->ctx->slots[0].current_record);  // values mod 5: 3 (301) then 4
  EXPECT_STREQ("ANN", p->ctx->slots[0].name);
  EXPECT_EQ(0, count_messages(p->h, 0, PLAYER_NAME_CHANGED));
  g_seed = 0;
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(2, p->ctx->slots[0].current_record);  // 3, 4 current, 3, 2
}

TEST(GhostGameStart, FixedGhostOrOtherModeDrawsNothingAtGameStart) {
  struct mode_case {
    int32_t random;
    int32_t mode;
  };
  const mode_case cases[] = {{0, 1}, {0, 0}, {1, 0}, {1, 2}};
  for (const mode_case &c : cases) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    load_library(p->ctx, kLib5, 5);
    set_ghost(p->ctx, 1, "Ann", 501, 0, c.random, 0);
    hostsim_set_mode(&p->h, c.mode);
    g_seed = 0;
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_GAME_START, 1));
    EXPECT_STREQ("Ann", p->ctx->slots[1].name) << c.random << " " << c.mode;
    EXPECT_EQ(0, p->ctx->slots[1].current_record);
    EXPECT_EQ(0u, draw_state());
    EXPECT_EQ(1, g_seed_calls);
    EXPECT_EQ(1, hostsim_controlled(&p->h, 1));
    EXPECT_EQ(0, count_messages(p->h, 1, PLAYER_NAME_CHANGED));
  }
}

// ---------------------------------------------------------------------------------------------
// Hidden: no refresh ever writes a drawn name into the game record.
// ---------------------------------------------------------------------------------------------
TEST(GhostHidden, HiddenRandomGhostMakesNoRefreshAtGameOrLegStart) {
  const int32_t modes[] = {1, 0};
  for (int32_t mode : modes) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    load_library(p->ctx, kLib5, 5);
    set_ghost(p->ctx, 1, "Bob", 501, 0, 1, 1);
    hostsim_set_mode(&p->h, mode);
    for (int game = 0; game < 3; ++game) {
      g_seed = static_cast<uint32_t>(game);
      hostsim_event(&p->h, EVENT_GAME_START, 1);
      for (int leg = 0; leg < 3; ++leg) {
        g_seed = static_cast<uint32_t>(10 * game + leg);
        hostsim_event(&p->h, EVENT_LEG_START);
      }
    }
    EXPECT_STREQ("Player 2", hostsim_player_name(&p->h, 1)) << mode;
    EXPECT_STREQ("Player 1", hostsim_player_name(&p->h, 0)) << mode;
    for (const hostsim_message &m : p->h.messages) EXPECT_EQ(-1, m.window) << mode;
    // The draws still ran: the slot took a drawn name.
    EXPECT_STRNE("Bob", p->ctx->slots[1].name) << mode;
  }
}

// ---------------------------------------------------------------------------------------------
// Turns.
// ---------------------------------------------------------------------------------------------
TEST(GhostTurn, PostsTheRoundScoresOfTheCurrentRecordWithTheirSign) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, kLib5, 5);
  match_record *r = &p->ctx->records[2];
  const int16_t leg[] = {100, 140, 0, 85, 32767, -3, -32768};
  for (int k = 0; k < 7; ++k) r->rounds[k] = leg[k];
  r->rounds[99] = -40;
  set_ghost(p->ctx, 0, "Ann", 501, 2, 0, 0);
  host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 0), 1);
  host_set_i32(p->h.game_record, GAME_REC_TURN_INDEX, 17);
  const int32_t rounds[] = {0, 1, 2, 3, 4, 5, 6, 99};
  for (int32_t round : rounds) {
    host_set_i32(p->h.game_record, game_player_offset(GAME_REC_INPUT, 0), 7);
    hostsim_set_turn(&p->h, 0, round);
    EXPECT_EQ(2, hostsim_event(&p->h, EVENT_TURN)) << round;
    EXPECT_EQ(0, host_i32(p->h.game_record, game_player_offset(GAME_REC_INPUT, 0))) << round;
  }
  // Posted, not sent: nothing arrives before the queue is pumped.
  EXPECT_TRUE(p->h.posted_scores.empty());
  hostsim_pump();
  const std::vector<int32_t> expected = {100, 140, 0, 85, 32767, -3, -32768, -40};
  EXPECT_EQ(expected, p->h.posted_scores);
  std::vector<WPARAM> wparams;
  for (const hostsim_message &m : p->h.messages)
    if (m.message == HOST_ENTER_SCORE) {
      wparams.push_back(m.wparam);
      EXPECT_EQ(0, m.lparam);
      EXPECT_EQ(-1, m.window);
    }
  ASSERT_EQ(8u, wparams.size());
  EXPECT_EQ(static_cast<WPARAM>(0xFFFFFFFDu), wparams[5]);  // -3, not 0xFFFD
  EXPECT_EQ(static_cast<WPARAM>(0xFFFF8000u), wparams[6]);
}

TEST(GhostTurn, OnlyTheGhostsOwnMatchingTurnPostsAScore) {
  struct turn_case {
    const char *what;
    uint32_t flags;
    int32_t controlled0, controlled1;
    int32_t player, round;              // the 0x8203 answer
    int32_t entry_player, entry_round;  // the current turn-state entry
    int32_t expected;
  };
  const turn_case cases[] = {
      {"ghost 1, its turn", 2, 0, 1, 1, 3, 1, 3, 2},
      {"ghost 1, player 0's turn although controlled", 2, 1, 1, 0, 3, 0, 3, 1},
      {"ghost 0, player 1's turn", 1, 1, 1, 1, 3, 1, 3, 1},
      {"ghost 0, its turn", 1, 1, 0, 0, 3, 0, 3, 2},
      {"controlled word 0", 2, 0, 0, 1, 3, 1, 3, 1},
      {"controlled word 2", 2, 0, 2, 1, 3, 1, 3, 1},
      {"turn state names another round", 2, 0, 1, 1, 3, 1, 4, 1},
      {"turn state names another player", 2, 0, 1, 1, 3, 0, 3, 1},
      {"no ghost flags", 0, 1, 1, 1, 3, 1, 3, 1},
  };
  for (const turn_case &c : cases) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    load_library(p->ctx, kLib5, 5);
    set_ghost(p->ctx, 0, "Ann", 501, 2, 0, 0);
    p->ctx->slots[1] = p->ctx->slots[0];
    p->ctx->ghost_flags = c.flags;
    host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 0), c.controlled0);
    host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 1), c.controlled1);
    host_set_i32(p->h.game_record, game_player_offset(GAME_REC_INPUT, 0), 7);
    host_set_i32(p->h.game_record, game_player_offset(GAME_REC_INPUT, 1), 7);
    hostsim_set_turn(&p->h, c.entry_player, c.entry_round);
    p->h.turn_player = c.player;
    p->h.turn_round = c.round;
    EXPECT_EQ(c.expected, hostsim_event(&p->h, EVENT_TURN)) << c.what;
    hostsim_pump();
    if (c.expected == 2) {
      EXPECT_EQ(std::vector<int32_t>{3003}, p->h.posted_scores) << c.what;
      EXPECT_EQ(0, host_i32(p->h.game_record, game_player_offset(GAME_REC_INPUT, c.player)));
    } else {
      EXPECT_TRUE(p->h.posted_scores.empty()) << c.what;
      for (int q = 0; q < 2; ++q)
        EXPECT_EQ(7, host_i32(p->h.game_record, game_player_offset(GAME_REC_INPUT, q))) << c.what;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The keep-or-drop rule at game start, and the status query.
// ---------------------------------------------------------------------------------------------
TEST(GhostGameStart, KeepOrDropRule) {
  struct keep_case {
    int32_t param;
    int32_t from_setup;
    uint32_t flags_after;
    int32_t status_after;
  };
  const keep_case cases[] = {{0, 1, 2, 2}, {5, 0, 2, 2}, {-1, 1, 2, 2}, {0, 0, 0, 1}};
  for (const keep_case &c : cases) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    load_library(p->ctx, kLib5, 5);
    set_ghost(p->ctx, 1, "Ann", 501, 0, 0, 0);
    host_set_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP, c.from_setup);
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_GAME_START, c.param));
    SCOPED_TRACE(testing::Message() << "param " << c.param << " from setup " << c.from_setup);
    EXPECT_EQ(c.flags_after, p->ctx->ghost_flags);
    EXPECT_EQ(0, host_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP));
    EXPECT_EQ(c.status_after, hostsim_event(&p->h, EVENT_STATUS));
    EXPECT_EQ(c.flags_after ? 1 : 0, hostsim_controlled(&p->h, 1));
    EXPECT_EQ(c.flags_after ? 1 : 0, g_seed_calls);
  }
}

TEST(GhostGameStart, DroppedGhostStaysDroppedInLaterGames) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, kLib5, 5);
  set_ghost(p->ctx, 0, "Ann", 501, 0, 0, 0);
  hostsim_event(&p->h, EVENT_GAME_START, 0);
  EXPECT_EQ(0u, p->ctx->ghost_flags);
  EXPECT_EQ(1, p->ctx->slots[0].active);  // the slots keep their contents
  hostsim_event(&p->h, EVENT_GAME_START, 1);
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(0, p->ctx->slots[0].current_record);
  EXPECT_EQ(0, hostsim_controlled(&p->h, 0));
  host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 0), 1);
  hostsim_set_turn(&p->h, 0, 0);
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN));
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_STATUS));
}

TEST(GhostGameStart, EmptyLibraryAppliesTheRuleAndDoesNothingElse) {
  const int32_t params[] = {0, 1};
  for (int32_t param : params) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    set_ghost(p->ctx, 1, "Ann", 501, 0, 1, 0);
    hostsim_set_mode(&p->h, 1);
    host_set_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP, 1);
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_GAME_START, param));
    EXPECT_EQ(2u, p->ctx->ghost_flags);
    EXPECT_EQ(0, host_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP));
    EXPECT_TRUE(p->h.messages.empty());
    EXPECT_EQ(0, g_seed_calls);
    EXPECT_EQ(0, hostsim_controlled(&p->h, 1));
    // Leg start and turn do nothing either; status answers no.
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_LEG_START));
    host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 1), 1);
    hostsim_set_turn(&p->h, 1, 0);
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN));
    EXPECT_TRUE(p->h.messages.empty());
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_STATUS));
  }
}

TEST(GhostStatus, AnswersYesOnlyForAnActiveGhostWithRecords) {
  struct status_case {
    bool records;
    uint32_t flags;
    int32_t expected;
  };
  const status_case cases[] = {{true, 0, 1}, {true, 1, 2}, {true, 2, 2}, {true, 3, 2},
                               {false, 1, 1}, {false, 0, 1}};
  for (const status_case &c : cases) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    if (c.records) load_library(p->ctx, kLib5, 5);
    p->ctx->ghost_flags = c.flags;
    EXPECT_EQ(c.expected, hostsim_event(&p->h, EVENT_STATUS)) << c.records << " " << c.flags;
  }
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  hostsim_event(&p->h, EVENT_RELEASE);
  p->ok = false;
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_STATUS));
}

TEST(GhostEvents, WithoutAContextNothingHappens) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  hostsim_event(&p->h, EVENT_RELEASE);
  p->ok = false;
  host_set_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP, 1);
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_GAME_START, 0));
  EXPECT_EQ(1, host_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP));
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_LEG_START));
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN));
  EXPECT_TRUE(p->h.messages.empty());
  EXPECT_EQ(0, g_seed_calls);
}

TEST(GhostEvents, SameTickCountGivesTheSameDraw) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, kLib5, 5);
  set_ghost(p->ctx, 0, "Zed", 501, 0, 1, 0);
  g_seed = 1;
  hostsim_event(&p->h, EVENT_LEG_START);
  int32_t first = p->ctx->slots[0].current_record;
  p->ctx->slots[0].current_record = 0;
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(first, p->ctx->slots[0].current_record);
  EXPECT_EQ(2, g_seed_calls);
}

// ---------------------------------------------------------------------------------------------
// Odd values from the host, and an index left from a larger library.
// ---------------------------------------------------------------------------------------------
TEST(GhostTurn, OutOfRangeAnswersAndIndexesPostNothing) {
  struct odd_case {
    const char *what;
    int32_t player, round, current;
  };
  const odd_case cases[] = {
      {"round -1", 1, -1, 2},          {"round 100", 1, 100, 2},
      {"round huge", 1, 0x7FFFFFFF, 2}, {"player -1", -1, 3, 2},
      {"player 2", 2, 3, 2},           {"player huge", 0x40000000, 3, 2},
      {"index = count", 1, 3, 5},      {"index past count", 1, 3, 40000},
      {"index -1", 1, 3, -1},
  };
  for (const odd_case &c : cases) {
    play_ptr p = open_play();
    ASSERT_TRUE(p->ok);
    load_library(p->ctx, kLib5, 5);
    set_ghost(p->ctx, 1, "Ann", 501, c.current, 0, 0);
    for (int q = 0; q < 2; ++q) {
      host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, q), 1);
      host_set_i32(p->h.game_record, game_player_offset(GAME_REC_INPUT, q), 7);
    }
    p->ctx->ghost_flags = 3;
    hostsim_set_turn(&p->h, c.player, c.round);
    unsigned char game_before[sizeof p->h.game_record];
    std::memcpy(game_before, p->h.game_record, sizeof game_before);
    EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN)) << c.what;
    hostsim_pump();
    EXPECT_TRUE(p->h.posted_scores.empty()) << c.what;
    EXPECT_EQ(0, std::memcmp(game_before, p->h.game_record, sizeof game_before)) << c.what;
  }
}

TEST(GhostLegStart, IndexLeftFromALargerLibraryIsRepairedByTheNextLegDraw) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, kLib5, 5);
  set_ghost(p->ctx, 1, "Ann", 301, 12, 0, 0);
  host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 1), 1);
  hostsim_set_turn(&p->h, 1, 0);
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN));
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(3, p->ctx->slots[1].current_record);
  EXPECT_EQ(2, hostsim_event(&p->h, EVENT_TURN));
  hostsim_pump();
  EXPECT_EQ(std::vector<int32_t>{4000}, p->h.posted_scores);
}

// A host window that answers 0 to every message, so every address the plug-in asks for is null
// and the turn answer stays unfilled.
LRESULT CALLBACK null_host_proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 0x8000) return 0;
  return DefWindowProcA(window, msg, wp, lp);
}

HWND make_null_host() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpfnWndProc = null_host_proc;
    wc.lpszClassName = "x7r_ghost_test_null_host";
    registered = RegisterClassA(&wc) != 0;
  }
  return CreateWindowA("x7r_ghost_test_null_host", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                       GetModuleHandleA(nullptr), nullptr);
}

TEST(GhostEvents, NullAnswersFromTheHostAreNotFollowed) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, kLib5, 5);
  set_ghost(p->ctx, 0, "Bob", 501, 0, 1, 0);
  HWND null_host = make_null_host();
  ASSERT_NE(nullptr, null_host);
  host_set_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP, 1);
  EXPECT_EQ(1, game_start_event(null_host, p->h.plugin_record, 0));
  EXPECT_EQ(0, host_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP));
  EXPECT_EQ(1, leg_start_event(null_host, p->h.plugin_record));
  EXPECT_EQ(0, hostsim_controlled(&p->h, 0));
  EXPECT_STREQ("Bob", p->ctx->slots[0].name);
  EXPECT_EQ(0, p->ctx->slots[0].current_record);
  // The turn answer is never filled in.
  host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 0), 1);
  hostsim_set_turn(&p->h, 0, 0);
  EXPECT_EQ(1, turn_event(null_host, p->h.plugin_record));
  DestroyWindow(null_host);
  hostsim_pump();
  EXPECT_TRUE(p->h.posted_scores.empty());
}

TEST(GhostEvents, NullGameRecordOrTurnListIsNotFollowed) {
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  load_library(p->ctx, kLib5, 5);
  set_ghost(p->ctx, 0, "Bob", 501, 0, 1, 0);
  host_set_i32(p->h.game_record, game_player_offset(GAME_REC_CONTROLLED, 0), 1);
  hostsim_set_turn(&p->h, 0, 0);

  host_set_ptr(p->h.game_record, GAME_REC_TURN_LIST, nullptr);
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN));
  host_set_ptr(p->h.game_record, GAME_REC_TURN_LIST, p->h.turn_states);
  host_set_i32(p->h.game_record, GAME_REC_TURN_INDEX, -1);
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN));
  host_set_i32(p->h.game_record, GAME_REC_TURN_INDEX, 0);

  host_set_ptr(p->h.plugin_record, PLUGIN_REC_GAME, nullptr);
  host_set_i32(p->h.plugin_record, PLUGIN_REC_FROM_SETUP, 1);
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_GAME_START, 0));
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_LEG_START));
  EXPECT_EQ(1, hostsim_event(&p->h, EVENT_TURN));
  host_set_ptr(p->h.plugin_record, PLUGIN_REC_GAME, p->h.game_record);
  EXPECT_STREQ("Bob", p->ctx->slots[0].name);
  hostsim_pump();
  EXPECT_TRUE(p->h.posted_scores.empty());
  // With the addresses back the same ghost plays.
  EXPECT_EQ(2, hostsim_event(&p->h, EVENT_TURN));
}

// ---------------------------------------------------------------------------------------------
// A library of more than 32768 records.
// ---------------------------------------------------------------------------------------------
TEST(GhostLegStart, LargeLibraryDrawEndsAndReachesRecordsAbove32767) {
  const int32_t count = 40000;
  const int32_t targets[] = {32768, 39999, 35000};
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  std::vector<rec_entry> entries(count, rec_entry{"Filler", 301});
  load_library(p->ctx, entries.data(), count);
  for (int32_t t : targets) lstrcpyA(p->ctx->records[t].name, "Ann");
  for (int32_t t : targets) p->ctx->records[t].start_score = 501;
  set_ghost(p->ctx, 0, "Ann", 501, 32768, 0, 0);
  int seen[3] = {0};
  for (int leg = 0; leg < 30; ++leg) {
    g_seed = static_cast<uint32_t>(leg);
    hostsim_event(&p->h, EVENT_LEG_START);
    int32_t now = p->ctx->slots[0].current_record;
    int which = -1;
    for (int i = 0; i < 3; ++i)
      if (targets[i] == now) which = i;
    ASSERT_GE(which, 0) << now;
    ++seen[which];
  }
  for (int i = 0; i < 3; ++i) EXPECT_GT(seen[i], 0) << targets[i];
  // The only candidate lies above 32767: random ghost, any player.
  set_ghost(p->ctx, 1, "", 777, 0, 1, 1);
  p->ctx->records[39000].start_score = 777;
  g_seed = 3;
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(39000, p->ctx->slots[1].current_record);
  EXPECT_STREQ("Filler", p->ctx->slots[1].name);
}

TEST(GhostLegStart, UpTo32768RecordsADrawIsOneValueModuloTheCount) {
  // 32768 records: the first value of seed 0 (38) is the index drawn, unchanged.
  const int32_t count = 32768;
  play_ptr p = open_play();
  ASSERT_TRUE(p->ok);
  std::vector<rec_entry> entries(count, rec_entry{"Ann", 501});
  load_library(p->ctx, entries.data(), count);
  set_ghost(p->ctx, 0, "Ann", 501, 0, 0, 0);
  g_seed = 0;
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(38, p->ctx->slots[0].current_record);
  EXPECT_EQ(state_after(0, 1), draw_state());
  hostsim_event(&p->h, EVENT_LEG_START);
  EXPECT_EQ(7719, p->ctx->slots[0].current_record);  // 38 is current now
}
}  // namespace
