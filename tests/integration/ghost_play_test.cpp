// Ghost play through the real module: the ghost's slot, flags and records are put straight into
// the module's context, then the simulated host plays whole legs against it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host_interface.h"
#include "plugin/context.h"
#include "records/record_library.h"
#include "support/support.h"
#include "tools/hostsim/host.h"

namespace {

struct module_host {
  hostsim h;
  bool open;
  plugin_context *ctx;  // the module's context, allocated here, freed by its release event
};

struct module_host_closer {
  void operator()(module_host *m) const {
    if (m->open) {
      hostsim_event(&m->h, EVENT_RELEASE);
      hostsim_close(&m->h);
    }
    delete m;
  }
};
typedef std::unique_ptr<module_host, module_host_closer> module_host_ptr;

// A fresh copy of the module, a context on its plug-in record and the fixture's legs as its
// library. The module frees both blocks with LocalFree, so they come from the local heap.
module_host_ptr open_module_host() {
  module_host_ptr m(new module_host);
  m->open = false;
  m->ctx = nullptr;
  std::string dir = support_temp_folder("ghost_play");
  support_clear_folder(dir);  // a folder left under a reused process id
  std::string module = support_copy_file(support_beside_exe("x7r_ghost.x7r"), dir);
  std::string error;
  m->open = hostsim_open(&m->h, module.c_str(), &error);
  EXPECT_TRUE(m->open) << error;
  if (!m->open) return m;

  plugin_context local;
  std::memset(&local, 0, sizeof local);
  EXPECT_EQ(1, read_match_file(support_fixture("ghost/tom_ann.csv").c_str(), &local));
  EXPECT_EQ(3, local.record_count);

  m->ctx = static_cast<plugin_context *>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof *m->ctx));
  host_set_ptr(m->h.plugin_record, PLUGIN_REC_CONTEXT, m->ctx);
  if (local.record_count > 0) {
    size_t bytes = sizeof(match_record) * local.record_count;
    m->ctx->records = static_cast<match_record *>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, bytes));
    std::memcpy(m->ctx->records, local.records, bytes);
    m->ctx->record_count = m->ctx->record_capacity = local.record_count;
  }
  clear_record_library(&local);
  return m;
}

void put_ghost(plugin_context *ctx, int p, const char *name, int32_t current, int32_t random,
               int32_t hidden) {
  ghost_slot *s = &ctx->slots[p];
  s->active = 1;
  lstrcpynA(s->name, name, sizeof s->name);
  s->start_score = 501;
  s->current_record = current;
  s->random = random;
  s->hidden = hidden;
  ctx->ghost_flags = static_cast<uint32_t>(p + 1);
}

// Plays one leg: the human (the other player) and the ghost take turns; the human's turns must
// get no answer, the ghost's must each post one score. Stops after the ghost's marked score.
// Returns the ghost's scores as the host's transcript shows them.
std::vector<int32_t> play_leg(hostsim *h, int ghost) {
  size_t first = h->messages.size();
  int human = 1 - ghost;
  for (int32_t round = 0; round < 100; ++round) {
    hostsim_set_turn(h, human, round);
    EXPECT_EQ(1, hostsim_event(h, EVENT_TURN)) << "human's turn, round " << round;
    hostsim_set_turn(h, ghost, round);
    host_set_i32(h->game_record, game_player_offset(GAME_REC_INPUT, ghost), 1);
    EXPECT_EQ(2, hostsim_event(h, EVENT_TURN)) << "ghost's turn, round " << round;
    EXPECT_EQ(0, host_i32(h->game_record, game_player_offset(GAME_REC_INPUT, ghost)));
    hostsim_pump();
    if (!h->posted_scores.empty() && h->posted_scores.back() < 0) break;
  }
  std::vector<int32_t> scores;
  for (size_t i = first; i < h->messages.size(); ++i)
    if (h->messages[i].message == HOST_ENTER_SCORE)
      scores.push_back(static_cast<int32_t>(h->messages[i].wparam));
  return scores;
}

const std::vector<int32_t> kAnnLeg1 = {100, 140, 60, 85, 76, -40};  // record 1
const std::vector<int32_t> kAnnLeg2 = {140, 140, 140, 41, -40};     // record 2

TEST(GhostPlayModule, FixedGhostReplaysTheRecordedLegsTurnByTurn) {
  module_host_ptr m = open_module_host();
  ASSERT_TRUE(m->open);
  hostsim *h = &m->h;
  // Ghost in the second position, Ann's first leg played last.
  put_ghost(m->ctx, 1, "ann hale", 1, 0, 0);
  host_set_i32(h->plugin_record, PLUGIN_REC_FROM_SETUP, 1);
  EXPECT_EQ(1, hostsim_event(h, EVENT_GAME_START, 0));
  EXPECT_EQ(0, host_i32(h->plugin_record, PLUGIN_REC_FROM_SETUP));
  EXPECT_EQ(1, hostsim_controlled(h, 1));
  EXPECT_EQ(2, hostsim_event(h, EVENT_STATUS));

  // Each leg draws the other of Ann's two legs (Tom's is someone else's).
  const std::vector<int32_t> *legs[] = {&kAnnLeg2, &kAnnLeg1, &kAnnLeg2};
  for (const std::vector<int32_t> *expected : legs) {
    h->posted_scores.clear();
    EXPECT_EQ(1, hostsim_event(h, EVENT_LEG_START));
    std::vector<int32_t> scores = play_leg(h, 1);
    EXPECT_EQ(*expected, scores);
    EXPECT_EQ(*expected, h->posted_scores);
  }
  // A fixed ghost's name is never refreshed.
  for (const hostsim_message &msg : h->messages) EXPECT_EQ(-1, msg.window);
  EXPECT_STREQ("Player 2", hostsim_player_name(h, 1));

  // A game the setup did not start drops the ghost.
  EXPECT_EQ(1, hostsim_event(h, EVENT_GAME_START, 0));
  EXPECT_EQ(1, hostsim_event(h, EVENT_STATUS));
  hostsim_set_turn(h, 1, 0);
  EXPECT_EQ(1, hostsim_event(h, EVENT_TURN));
}

TEST(GhostPlayModule, RandomGhostTakesTheOtherPlayerPerGameAndShowsTheName) {
  module_host_ptr m = open_module_host();
  ASSERT_TRUE(m->open);
  hostsim *h = &m->h;
  put_ghost(m->ctx, 0, "Tom Reed", 0, 1, 0);
  hostsim_set_mode(h, 1);
  EXPECT_EQ(1, hostsim_event(h, EVENT_GAME_START, 1));
  // The only other name: Ann Hale, shown in player 0's place before PLAYER_NAME_CHANGED and
  // PLAYER_REDRAW.
  EXPECT_STREQ("Ann Hale", m->ctx->slots[0].name);
  EXPECT_STREQ("Ann Hale", hostsim_player_name(h, 0));
  std::vector<hostsim_message> refresh;
  for (const hostsim_message &msg : h->messages)
    if (msg.window >= 0) refresh.push_back(msg);
  ASSERT_EQ(2u, refresh.size());
  EXPECT_EQ(PLAYER_NAME_CHANGED, refresh[0].message);
  EXPECT_EQ(PLAYER_REDRAW, refresh[1].message);
  EXPECT_EQ(0, refresh[0].window);
  EXPECT_EQ(0, refresh[1].window);
  EXPECT_EQ("Ann Hale", refresh[0].player_name);

  // Legs of Ann only, never the same twice in a row; each ends with the marked checkout.
  std::vector<int32_t> last;
  for (int leg = 0; leg < 4; ++leg) {
    EXPECT_EQ(1, hostsim_event(h, EVENT_LEG_START));
    std::vector<int32_t> scores = play_leg(h, 0);
    EXPECT_TRUE(scores == kAnnLeg1 || scores == kAnnLeg2) << "leg " << leg;
    EXPECT_NE(last, scores) << "leg " << leg;
    last = scores;
  }
}

TEST(GhostPlayModule, HiddenRandomGhostPerLegPlaysWithoutShowingNames) {
  module_host_ptr m = open_module_host();
  ASSERT_TRUE(m->open);
  hostsim *h = &m->h;
  put_ghost(m->ctx, 1, "", 0, 1, 1);
  hostsim_set_mode(h, 3);
  host_set_i32(h->plugin_record, PLUGIN_REC_FROM_SETUP, 1);
  EXPECT_EQ(1, hostsim_event(h, EVENT_GAME_START, 0));
  int32_t last = m->ctx->slots[1].current_record;
  for (int leg = 0; leg < 4; ++leg) {
    EXPECT_EQ(1, hostsim_event(h, EVENT_LEG_START));
    int32_t now = m->ctx->slots[1].current_record;
    EXPECT_NE(last, now);
    last = now;
    const match_record &rec = m->ctx->records[now];
    EXPECT_STREQ(rec.name, m->ctx->slots[1].name);
    std::vector<int32_t> expected;
    for (int k = 0; k < MATCH_ROUNDS; ++k) {
      expected.push_back(rec.rounds[k]);
      if (rec.rounds[k] < 0) break;
    }
    EXPECT_EQ(expected, play_leg(h, 1)) << "leg " << leg << " record " << now;
  }
  EXPECT_STREQ("Player 2", hostsim_player_name(h, 1));
  for (const hostsim_message &msg : h->messages) EXPECT_EQ(-1, msg.window);
}
}  // namespace
