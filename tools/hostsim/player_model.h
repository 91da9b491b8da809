// The host's own player: a seeded model of a club player throwing three darts a visit at a
// standard board (treble 20 on the way down, a single to set up a favourite double, the double
// to finish; a bust scores 0). The same seed gives the same visits.
#pragma once
#include <cstdint>

struct model_player {
  uint32_t state;  // xorshift32 state (see xorshift.h); never 0
};

// Starts the model from seed (0 is taken as 1).
void model_start(model_player *m, uint32_t seed);

// One visit from remaining. Returns the points entered (0 for a bust); *checkout is set when
// the visit finished the leg on a double. treble_percent: how often the aimed treble is hit.
int model_visit(model_player *m, int remaining, int treble_percent, bool *checkout);
