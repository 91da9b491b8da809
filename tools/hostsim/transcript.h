// The game's transcript as the demo prints it: leg by leg, the recorded leg the ghost replays,
// every round's scores and what is left, how the leg ended and both 3-dart averages.
#pragma once
#include <string>

#include "tools/hostsim/game.h"

// One leg of t.
std::string transcript_leg(const game_transcript &t, const game_leg &leg);
// The closing lines: legs won, and why the game stopped when it stopped early.
std::string transcript_result(const game_transcript &t);
// Every leg, then the closing lines.
std::string transcript_format(const game_transcript &t);
