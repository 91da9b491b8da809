// xorshift32: the one small generator of hostsim (the model player's darts, the soak's draws).
// The same state gives the same numbers on every machine.
#pragma once
#include <cstdint>

// The next number from *state, which it advances; a state of 0 is taken as 1 (xorshift32 never
// leaves 0).
inline uint32_t xorshift32(uint32_t *state) {
  uint32_t x = *state ? *state : 1u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  *state = x;
  return x;
}
