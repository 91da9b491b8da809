#include "tools/hostsim/game.h"

#include "host/host_interface.h"
#include "tools/hostsim/player_model.h"
#include "tools/hostsim/typed_score.h"

// The most rounds a leg may run before the host gives up on it.
enum { GAME_MAX_ROUNDS = 100 };

int game_enter_score(int score, int remaining, bool *checkout, bool *bust) {
  *checkout = false;
  *bust = false;
  if (score < 0 || score > 180) score = 0;
  if (score == remaining && darts_possible_checkout(score)) {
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
  const bool c0 = hostsim_controlled(h, 0) != 0, c1 = hostsim_controlled(h, 1) != 0;
  if (c0 == c1) return -1;
  return c0 ? 0 : 1;
}

namespace {

void fail(game_transcript *t, const std::string &why) {
  t->ok = false;
  t->error = why;
}

std::string in_round(int round, int leg) {
  return " in round " + std::to_string(round) + " of leg " + std::to_string(leg);
}

void advance_turn_entry(hostsim *h) {
  int32_t index = host_i32(h->game_record, GAME_REC_TURN_INDEX) + 1;
  if (index < 0 || index >= HOSTSIM_TURN_ENTRIES) index = 0;
  host_set_i32(h->game_record, GAME_REC_TURN_INDEX, index);
}

// A leg before its first turn: number, who throws first, nothing known of the replay yet.
game_leg new_leg(const game_options &o, int number) {
  game_leg leg;
  leg.number = number;
  leg.first_player = (o.alternate_start && number % 2 == 0) ? 1 : 0;
  leg.ghost_player = -1;
  leg.start_score = 0;
  leg.winner = -1;
  leg.checkout = 0;
  leg.replay.known = false;
  leg.replay.record_index = -1;
  leg.replay.valid = false;
  leg.replay.start_score = 0;
  for (int p = 0; p < 2; ++p) {
    leg.points[p] = leg.visits[p] = 0;
  }
  return leg;
}

// The leg-start event: the host hands both positions back at every leg start, and the plug-in
// claims its player again. False when it claimed none, or another player than in the first leg.
bool start_leg(hostsim *h, const game_options &o, game_leg *leg, game_transcript *t) {
  for (int p = 0; p < 2; ++p)
    host_set_i32(h->game_record, game_player_offset(GAME_REC_CONTROLLED, p), 0);
  hostsim_event(h, EVENT_LEG_START);
  const int now = game_ghost_player(h);
  if (leg->number == 1) {
    t->ghost_player = now;
    t->human_player = now < 0 ? -1 : 1 - now;
  }
  const int g = t->ghost_player;
  if (now < 0 || now != g) {
    if (leg->number == 1)
      fail(t, "no player was controlled by the plug-in at the start of the first leg");
    else
      fail(t, "the plug-in controlled no player or another one at the start of leg " +
                  std::to_string(leg->number));
    return false;
  }
  leg->ghost_player = g;
  if (o.peek) o.peek(o.peek_user, h, g, &leg->replay);
  leg->start_score = hostsim_setup_start_score(h, g);
  for (int p = 0; p < 2; ++p) leg->shown_name[p] = hostsim_player_name(h, p);
  return true;
}

// Where a leg stands between turns.
struct leg_state {
  int remaining[2];
  int rounds_thrown[2];
  size_t *script_pos;
  model_player *rng;
};

enum turn_outcome { TURN_ENTERED, TURN_STOP };

// The ghost's turn: the one score the plug-in posted, a negative one being the marked checkout.
turn_outcome ghost_score(hostsim *h, int32_t answer, int p, game_round *gr, const leg_state &s,
                         int *entered, bool *checkout, bool *bust, game_transcript *t, int leg) {
  if (answer != RESULT_YES || h->posted_scores.size() != 1) {
    fail(t, "the ghost posted no score" + in_round(gr->round, leg));
    return TURN_STOP;
  }
  if (host_i32(h->game_record, game_player_offset(GAME_REC_INPUT, p)) != 0) {
    fail(t, "the ghost's input word was not cleared" + in_round(gr->round, leg));
    return TURN_STOP;
  }
  const int v = h->posted_scores[0];
  gr->posted[p] = v;
  if (v < 0) {
    // The marked score of the record: the recorded player won the leg with it.
    *entered = -v;
    *checkout = true;
  } else {
    *entered = game_enter_score(v, s.remaining[p], checkout, bust);
  }
  return TURN_ENTERED;
}

// The host's own player's turn: asked, scripted or thrown by the model.
turn_outcome human_score(hostsim *h, const game_options &o, int32_t answer, int p, int g,
                         const game_round &gr, leg_state *s, int *entered, bool *checkout,
                         bool *bust, game_transcript *t, int leg) {
  if (!h->posted_scores.empty() || answer != RESULT_NO) {
    ++t->stray_posts;
    fail(t, "a score was posted on the other player's turn" + in_round(gr.round, leg));
    return TURN_STOP;
  }
  if (o.human) {
    game_turn_view view = {leg, gr.round, p, s->remaining[p], s->remaining[g]};
    const int score = o.human(o.human_user, &view);
    if (score < 0) {
      t->quit = true;
      return TURN_STOP;
    }
    *entered = game_enter_score(score, s->remaining[p], checkout, bust);
  } else if (*s->script_pos < o.script.size()) {
    *entered = game_enter_score(o.script[(*s->script_pos)++], s->remaining[p], checkout, bust);
  } else {
    *entered = model_visit(s->rng, s->remaining[p], o.treble_percent, checkout);
    *bust = *entered == 0 && !*checkout;
  }
  return TURN_ENTERED;
}

// One turn of player p: the host's turn state, the turn event, the score entered.
turn_outcome play_turn(hostsim *h, const game_options &o, int p, game_leg *leg, game_round *gr,
                       leg_state *s, game_transcript *t) {
  const int g = leg->ghost_player;
  advance_turn_entry(h);
  hostsim_set_turn(h, p, s->rounds_thrown[p]);
  host_set_i32(h->game_record, game_player_offset(GAME_REC_INPUT, p), 1);
  h->posted_scores.clear();
  const int32_t answer = hostsim_event(h, EVENT_TURN);
  hostsim_pump();

  bool checkout = false, bust = false;
  int entered = 0;
  const turn_outcome outcome =
      p == g ? ghost_score(h, answer, p, gr, *s, &entered, &checkout, &bust, t, leg->number)
             : human_score(h, o, answer, p, g, *gr, s, &entered, &checkout, &bust, t,
                           leg->number);
  if (outcome == TURN_STOP) return TURN_STOP;
  gr->thrown[p] = true;
  gr->score[p] = entered;
  gr->bust[p] = bust;
  s->remaining[p] -= entered;
  gr->remaining[p] = s->remaining[p];
  ++s->rounds_thrown[p];
  leg->points[p] += entered;
  ++leg->visits[p];
  if (checkout) {
    leg->winner = p;
    leg->checkout = entered;
  }
  if (o.on_turn) {
    game_turn_done done = {leg->number, gr->round, p, p == g, entered, bust, s->remaining[p],
                           checkout};
    o.on_turn(o.human_user, &done);
  }
  return TURN_ENTERED;
}

// Plays one leg; false when the game has to stop (error or the person quit).
bool play_leg(hostsim *h, const game_options &o, model_player *rng, size_t *script_pos, int number,
              game_transcript *t) {
  game_leg leg = new_leg(o, number);
  if (!start_leg(h, o, &leg, t)) return false;
  bool stop_game = false;
  leg_state s = {{leg.start_score, leg.start_score}, {0, 0}, script_pos, rng};
  for (int round = 1; round <= GAME_MAX_ROUNDS && leg.winner < 0 && !stop_game; ++round) {
    game_round gr;
    gr.round = round;
    for (int p = 0; p < 2; ++p) {
      gr.thrown[p] = gr.bust[p] = false;
      gr.score[p] = gr.posted[p] = 0;
      gr.remaining[p] = s.remaining[p];
    }
    for (int k = 0; k < 2 && leg.winner < 0 && !stop_game; ++k)
      stop_game = play_turn(h, o, (leg.first_player + k) % 2, &leg, &gr, &s, t) == TURN_STOP;
    // A round the game stopped in before anyone threw is no round of the leg.
    if (gr.thrown[0] || gr.thrown[1]) leg.rounds.push_back(gr);
  }
  if (leg.winner >= 0) ++t->legs_won[leg.winner];
  t->legs.push_back(leg);
  if (o.on_leg) o.on_leg(o.leg_user, t);
  if (!o.keep_legs && t->legs.size() > 1) t->legs.erase(t->legs.begin(), t->legs.end() - 1);
  if (stop_game) return false;
  if (leg.winner < 0) {
    fail(t, "leg " + std::to_string(number) + " ended after " + std::to_string(GAME_MAX_ROUNDS) +
                " rounds without a winner");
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
  for (uint32_t p = 0; p < 2; ++p) {
    lstrcpynA(host_text(h->game_setup, SETUP_REC_NAME + SETUP_REC_NAME_SIZE * p), human_name,
              SETUP_REC_NAME_SIZE);
    host_set_i32(h->game_setup, SETUP_REC_START_SCORE + 4 * p, 501);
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

