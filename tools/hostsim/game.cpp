#include "tools/hostsim/game.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/host_interface.h"
#include "tools/hostsim/player_model.h"

// The most rounds a leg may run before the host gives up on it.
enum { GAME_MAX_ROUNDS = 100 };

int game_enter_score(int score, int remaining, bool *checkout, bool *bust) {
  *checkout = false;
  *bust = false;
  if (score < 0 || score > 180) score = 0;
  if (score == remaining && remaining >= 2 && remaining <= 170) {
    *checkout = true;
    return score;
  }
  if (score > remaining - 2) {
    *bust = score != 0;
    return 0;
  }
  return score;
}

int game_ghost_player(const hostsim *h) {
  const bool c0 = hostsim_controlled(h, 0) != 0;
  const bool c1 = hostsim_controlled(h, 1) != 0;
  if (c0 == c1) return -1;
  return c0 ? 0 : 1;
}

namespace {

void fail(game_transcript *t, const char *format, ...) __attribute__((format(printf, 2, 3)));
void fail(game_transcript *t, const char *format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  t->ok = false;
  t->error = text;
}

void advance_turn_entry(hostsim *h) {
  int32_t index = host_i32(h->game_record, GAME_REC_TURN_INDEX) + 1;
  if (index < 0 || index >= HOSTSIM_TURN_ENTRIES) index = 0;
  host_set_i32(h->game_record, GAME_REC_TURN_INDEX, index);
}

void finish_averages(game_leg *leg) {
  for (int p = 0; p < 2; ++p)
    leg->average[p] = leg->visits[p] ? static_cast<double>(leg->points[p]) / leg->visits[p] : 0.0;
}

// Plays one leg; false when the game has to stop (error or the person quit).
// NOLINTNEXTLINE(readability-function-size): one step after another; to be told in steps.
bool play_leg(hostsim *h, const game_options &o, model_player *rng, size_t *script_pos, int number,
              game_transcript *t) {
  game_leg leg;
  leg.number = number;
  leg.first_player = (o.alternate_start && number % 2 == 0) ? 1 : 0;
  leg.winner = -1;
  leg.checkout = 0;
  leg.replay.known = false;
  leg.replay.record_index = -1;
  leg.replay.valid = false;
  leg.replay.start_score = 0;
  for (int p = 0; p < 2; ++p) {
    leg.points[p] = leg.visits[p] = 0;
    leg.average[p] = 0.0;
  }

  // The host hands both positions back at every leg start; the plug-in claims its player
  // again in the leg-start event.
  for (int p = 0; p < 2; ++p)
    host_set_i32(h->game_record, game_player_offset(GAME_REC_CONTROLLED, p), 0);
  hostsim_event(h, EVENT_LEG_START);
  const int now = game_ghost_player(h);
  if (number == 1) {
    t->ghost_player = now;
    t->human_player = now < 0 ? -1 : 1 - now;
  }
  const int g = t->ghost_player;
  if (now < 0 || now != g) {
    if (number == 1)
      fail(t, "no player was controlled by the plug-in at the start of the first leg");
    else
      fail(t, "the plug-in controlled no player or another one at the start of leg %d", number);
    return false;
  }
  leg.ghost_player = g;
  if (o.peek) o.peek(o.peek_user, h, g, &leg.replay);
  leg.start_score = hostsim_setup_start_score(h, g);
  for (int p = 0; p < 2; ++p) leg.shown_name[p] = hostsim_player_name(h, p);

  int remaining[2] = {leg.start_score, leg.start_score};
  int rounds_thrown[2] = {0, 0};
  bool stop_game = false;
  for (int round = 1; round <= GAME_MAX_ROUNDS && leg.winner < 0 && !stop_game; ++round) {
    game_round gr;
    gr.round = round;
    for (int p = 0; p < 2; ++p) {
      gr.thrown[p] = gr.bust[p] = false;
      gr.score[p] = gr.posted[p] = 0;
      gr.remaining[p] = remaining[p];
    }
    for (int k = 0; k < 2 && leg.winner < 0; ++k) {
      int p = (leg.first_player + k) % 2;
      advance_turn_entry(h);
      hostsim_set_turn(h, p, rounds_thrown[p]);
      host_set_i32(h->game_record, game_player_offset(GAME_REC_INPUT, p), 1);
      h->posted_scores.clear();
      int32_t answer = hostsim_event(h, EVENT_TURN);
      hostsim_pump();

      bool checkout = false;
      bool bust = false;
      int entered = 0;
      if (p == g) {
        if (answer != RESULT_YES || h->posted_scores.size() != 1) {
          fail(t, "the ghost posted no score in round %d of leg %d", round, number);
          stop_game = true;
          break;
        }
        if (host_i32(h->game_record, game_player_offset(GAME_REC_INPUT, p)) != 0) {
          fail(t, "the ghost's input word was not cleared in round %d of leg %d", round, number);
          stop_game = true;
          break;
        }
        int v = h->posted_scores[0];
        gr.posted[p] = v;
        if (v < 0) {
          // The marked score of the record: the recorded player won the leg with it.
          entered = -v;
          checkout = true;
        } else {
          entered = game_enter_score(v, remaining[p], &checkout, &bust);
        }
      } else {
        if (!h->posted_scores.empty() || answer != RESULT_NO) {
          ++t->stray_posts;
          fail(t, "a score was posted on the other player's turn in round %d of leg %d", round,
               number);
          stop_game = true;
          break;
        }
        int score;
        if (o.human) {
          game_turn_view view = {number, round, p, remaining[p], remaining[g]};
          score = o.human(o.human_user, &view);
          if (score < 0) {
            t->quit = true;
            stop_game = true;
            break;
          }
          entered = game_enter_score(score, remaining[p], &checkout, &bust);
        } else if (*script_pos < o.script.size()) {
          score = o.script[(*script_pos)++];
          entered = game_enter_score(score, remaining[p], &checkout, &bust);
        } else {
          entered = model_visit(rng, remaining[p], o.treble_percent, &checkout);
          bust = entered == 0 && !checkout;
        }
      }
      gr.thrown[p] = true;
      gr.score[p] = entered;
      gr.bust[p] = bust;
      remaining[p] -= entered;
      gr.remaining[p] = remaining[p];
      ++rounds_thrown[p];
      leg.points[p] += entered;
      ++leg.visits[p];
      if (checkout) {
        leg.winner = p;
        leg.checkout = entered;
      }
      if (o.on_turn) {
        game_turn_done done = {number, round, p, p == g, entered, bust, remaining[p], checkout};
        o.on_turn(o.human_user, &done);
      }
    }
    leg.rounds.push_back(gr);
  }
  finish_averages(&leg);
  if (leg.winner >= 0) ++t->legs_won[leg.winner];
  t->legs.push_back(leg);
  if (o.on_leg) o.on_leg(o.leg_user, t);
  if (!o.keep_legs && t->legs.size() > 1) t->legs.erase(t->legs.begin(), t->legs.end() - 1);
  if (stop_game) return false;
  if (leg.winner < 0) {
    fail(t, "leg %d ended after %d rounds without a winner", number, GAME_MAX_ROUNDS);
    return false;
  }
  return true;
}
}  // namespace

void game_default_options(game_options *o) {
  o->legs = 3;
  o->seed = 20261218;
  o->treble_percent = 14;
  o->script.clear();
  o->human = nullptr;
  o->human_user = nullptr;
  o->on_turn = nullptr;
  o->on_leg = nullptr;
  o->leg_user = nullptr;
  o->peek = nullptr;
  o->peek_user = nullptr;
  o->alternate_start = false;
  o->release_at_end = true;
  o->keep_legs = true;
}

void game_prepare_setup(hostsim *h, const char *human_name) {
  for (int p = 0; p < 2; ++p) {
    // cppcheck-suppress lstrcpynACalled
    lstrcpynA(host_text(h->game_setup, SETUP_REC_NAME + SETUP_REC_NAME_SIZE * static_cast<uint32_t>(p)), human_name,
              SETUP_REC_NAME_SIZE);
    host_set_i32(h->game_setup, SETUP_REC_START_SCORE + 4 * static_cast<uint32_t>(p), 501);
  }
  h->copy_setup_names = true;
}

void game_play(hostsim *h, const game_options &o, game_transcript *t) {
  t->ok = true;
  t->error.clear();
  t->legs.clear();
  t->legs_won[0] = t->legs_won[1] = 0;
  t->stray_posts = 0;
  t->quit = false;
  t->ghost_player = t->human_player = -1;
  model_player rng;
  model_start(&rng, o.seed);
  size_t script_pos = 0;
  for (int leg = 1; leg <= o.legs; ++leg)
    if (!play_leg(h, o, &rng, &script_pos, leg, t)) break;
  if (o.release_at_end) hostsim_event(h, EVENT_RELEASE);
}

