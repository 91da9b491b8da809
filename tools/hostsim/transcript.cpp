#include "tools/hostsim/transcript.h"

#include "tools/hostsim/text_out.h"
#include "tools/report/average_rounding.h"

namespace {
std::string score_cell(const game_round &r, int p, bool winner) {
  if (!r.thrown[p]) return "";
  if (r.bust[p]) return "bust";
  const std::string score = std::to_string(r.score[p]);
  return winner ? "(" + score + ")" : score;
}

void replay_line(std::string *out, const game_leg &leg) {
  const game_replay &r = leg.replay;
  if (!r.known) return;
  if (!r.valid) {
    appendf(out, "  The ghost's record index %d lies outside the record library\n", r.record_index);
    return;
  }
  appendf(out, "  The ghost replays record %d: a leg won by %s at %d, from %s\n", r.record_index,
          r.name.c_str(), r.start_score,
          r.source_file.empty() ? "an unknown file" : r.source_file.c_str());
}
}  // namespace

std::string transcript_leg(const game_transcript &t, const game_leg &leg) {
  std::string out;
  const int g = t.ghost_player, u = t.human_player;
  const char *label[2];
  label[g] = "Ghost";
  label[u] = "You";
  appendf(&out, "\nLeg %d: %d to play, %s first\n", leg.number, leg.start_score,
          leg.first_player == g ? "the ghost throws" : "you throw");
  replay_line(&out, leg);
  appendf(&out, "  Player 1: \"%s\" (%s)   Player 2: \"%s\" (%s)\n", leg.shown_name[0].c_str(),
          0 == g ? "the ghost" : "you", leg.shown_name[1].c_str(), 1 == g ? "the ghost" : "you");
  // A leg the game stopped in before anyone threw has no table and no averages.
  if (!leg.rounds.empty())
    appendf(&out, "  %5s  %8s %5s   %8s %5s\n", "Round", label[0], "Left", label[1], "Left");
  for (const game_round &r : leg.rounds) {
    bool last = &r == &leg.rounds.back();
    std::string cell[2], left[2];
    for (int p = 0; p < 2; ++p) {
      cell[p] = score_cell(r, p, leg.winner == p && last);
      if (r.thrown[p]) left[p] = std::to_string(r.remaining[p]);
    }
    appendf(&out, "  %5d  %8s %5s   %8s %5s\n", r.round, cell[0].c_str(), left[0].c_str(),
            cell[1].c_str(), left[1].c_str());
  }
  const int rounds = static_cast<int>(leg.rounds.size());
  if (leg.winner >= 0) {
    const int left = leg.rounds.back().remaining[leg.winner];
    if (left == 0) {
      appendf(&out, "  %s the leg with a checkout of %d in round %d.\n",
              leg.winner == g ? "The ghost wins" : "You win", leg.checkout, rounds);
    } else {
      // Only a recorded leg can end this way: its rounds do not add up to the start score.
      appendf(&out,
              "  The ghost wins the leg with the recorded marked score of %d in round %d, but "
              "the recorded leg does not add up: it ends %d %s.\n",
              leg.checkout, rounds, left < 0 ? -left : left,
              left < 0 ? "below zero" : "short of zero");
    }
  } else {
    appendf(&out, "  The leg did not finish.\n");
  }
  // Averages are points per visit of three darts, rounded as the folder check rounds them.
  const std::string average[2] = {average_text(leg.points[0], leg.visits[0], 2),
                                  average_text(leg.points[1], leg.visits[1], 2)};
  if (leg.visits[g] && leg.visits[u])
    appendf(&out, "  3-dart averages: ghost %s, you %s\n", average[g].c_str(),
            average[u].c_str());
  else if (leg.visits[g] || leg.visits[u])
    appendf(&out, "  3-dart average: %s %s\n", leg.visits[g] ? "ghost" : "you",
            (leg.visits[g] ? average[g] : average[u]).c_str());
  return out;
}

std::string transcript_result(const game_transcript &t) {
  std::string out;
  if (t.ghost_player < 0) {
    appendf(&out, "No game: %s\n", t.error.c_str());
    return out;
  }
  const int g = t.ghost_player, u = t.human_player;
  appendf(&out, "\nResult: the ghost won %d leg%s, you won %d.\n", t.legs_won[g],
          plural(t.legs_won[g]), t.legs_won[u]);
  if (t.quit) appendf(&out, "You ended the game.\n");
  if (!t.ok) appendf(&out, "The game stopped early: %s\n", t.error.c_str());
  return out;
}

std::string transcript_format(const game_transcript &t) {
  std::string out;
  if (t.ghost_player >= 0)
    for (const game_leg &leg : t.legs) out += transcript_leg(t, leg);
  return out + transcript_result(t);
}
