// The simulated host's game: after a confirmed setup has sent HOST_START_GAME (and the
// game-start event has run inside that send), it plays the legs of a game as the scoring host
// would. The ghost is the player whose controlled-player word is set in the host's own game
// record: the host clears both words before each leg-start event and the plug-in sets its
// player's. Each leg begins with the leg-start event; the two players then throw in turn. For
// every turn the host sets its turn state and sends the turn event; on the ghost's turns it
// takes the score that the plug-in posted (HOST_ENTER_SCORE) from its queue and enters it, a
// negative score being the marked checkout that wins the leg. The other player's scores come from the host itself: a seeded
// model of a club player, a script of scores, or a callback (a person at the console).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hostsim/host.h"

// What the transcript can tell of the leg the ghost replays. The host cannot know it; a demo
// aid that looks inside the plug-in fills it in (see peek.h), and without one it stays unknown.
struct game_replay {
  bool known;               // filled in by a look inside the plug-in
  int record_index;         // the ghost's record index during the leg
  bool valid;               // the index lay inside the record library
  std::string name;         // the recorded winner
  int start_score;
  std::vector<int> rounds;  // the recorded scores, the marked one negative
  std::string slot_name;    // the name the plug-in holds for the ghost after the leg start
  std::string source_file;  // the match file the record came from; empty when not known
};

// Called after each leg-start event to fill in replay (left unknown when null).
typedef void (*game_peek_fn)(void *user, const hostsim *h, int ghost_player, game_replay *replay);

// What the host's own player is told when it is asked for a score.
struct game_turn_view {
  int leg;        // 1 = first leg
  int round;      // the player's round in this leg, 1 = first
  int player;     // player index of the human
  int remaining;  // the human's remaining score before this turn
  int ghost_remaining;
};

// Returns the human's score for the turn: 0 to 180, entered as game_enter_score says. A negative
// result ends the game (the person quit).
typedef int (*game_score_fn)(void *user, const game_turn_view *view);

// Told after every turn has been entered: whose it was, what it scored (0 for a bust), what is
// left, and whether it won the leg.
struct game_turn_done {
  int leg;
  int round;
  int player;
  bool ghost;
  int score;
  bool bust;
  int remaining;
  bool checkout;
};
typedef void (*game_turn_report_fn)(void *user, const game_turn_done *turn);

struct game_transcript;

struct game_options {
  int legs;                 // legs to play; the game stops after the last
  uint32_t seed;            // seed of the human model
  int treble_percent;       // how often the model hits the treble it aims at (skill)
  std::vector<int> script;  // scores for the human, used in order before the model takes over
  game_score_fn human;      // when set, asked for every human score (script and model unused)
  void *human_user;
  game_turn_report_fn on_turn;  // when set, told of every turn as it is entered
  void (*on_leg)(void *user, const game_transcript *t);  // when set, told after each leg
  void *leg_user;
  game_peek_fn peek;  // when set, fills in each leg's replay
  void *peek_user;
  bool alternate_start;     // players take turns throwing first in successive legs
  bool release_at_end;      // send the release event after the last leg
  bool keep_legs;           // keep every leg in the transcript; false: only the last one
                            // (a long game printed leg by leg through on_leg)
};

void game_default_options(game_options *o);

struct game_round {
  int round;          // 1 = first round of the leg
  bool thrown[2];     // the player threw in this round
  int score[2];       // points entered (0 for a bust)
  int posted[2];      // for the ghost: the value posted with HOST_ENTER_SCORE
  bool bust[2];
  int remaining[2];   // after the round
};

struct game_leg {
  int number;               // 1 = first leg
  int first_player;         // who threw first
  int ghost_player;         // -1 when no ghost played
  game_replay replay;       // what is known of the replayed record
  std::string shown_name[2];  // names in the game record during the leg
  int start_score;
  std::vector<game_round> rounds;
  int winner;               // player index, -1 when the leg did not finish
  int checkout;             // the winning score
  int points[2];             // the 3-dart average is points / visits
  int visits[2];
};

struct game_transcript {
  bool ok;
  std::string error;  // why the game stopped early
  std::vector<game_leg> legs;
  int legs_won[2];
  bool quit;         // the person ended the game
  int ghost_player;  // from the controlled-player words at the first leg start; -1 when none
  int human_player;
  int stray_posts;   // scores posted on a turn that was not the ghost's
};

// The player whose controlled-player word is set in the game record: the ghost. -1 when no
// player or both are controlled.
int game_ghost_player(const hostsim *h);

// Plays the game on h, whose setup event has already run (and sent HOST_START_GAME):
// options.legs legs, then the release event when options.release_at_end is set. The game stops early, with
// t->ok false and the reason in t->error, when no player or another one is controlled by the
// plug-in at a leg start, when the ghost posts no score on its turn (or does not clear its
// input word), when a score is posted on the other player's turn, or when a leg runs past 100
// rounds; it also stops, with t->quit set and t->ok kept, when the person quits.
void game_play(hostsim *h, const game_options &options, game_transcript *t);

// Fills both slots of the game set-up record as the host's own set-up leaves them before the
// plug-in's setup: human_name and a start score of 501 in each (the plug-in then writes its
// ghost's slot), and sets copy_setup_names, so that HOST_START_GAME copies the slots' names
// into the game record as the host does when it begins a game.
void game_prepare_setup(hostsim *h, const char *human_name);

// A score typed in or scripted, as the host enters it: a checkout when it equals what is left
// and three darts can finish it (darts_possible_checkout), a bust (0) when it would leave less
// than 2 (what is left among them, when no three darts finish it), the score otherwise.
int game_enter_score(int score, int remaining, bool *checkout, bool *bust);
