// The draw generator of ghost play: one 32-bit state, seeded from the system's millisecond tick
// count each time a draw handler passes its guards. Every step sets
// state = state * 214013 + 2531011 (mod 2^32); a draw value is bits 16 to 30 of the new state.
#pragma once
#include <cstdint>

enum : uint32_t { DRAW_VALUE_RANGE = 32768 };

// Where the seed comes from. It reads GetTickCount unless a test points it elsewhere.
typedef uint32_t (*draw_seed_fn)();
extern draw_seed_fn draw_seed_source;

uint32_t draw_tick_seed();  // the default seed source: the tick count

void draw_seed();           // state = draw_seed_source()
void draw_set_state(uint32_t state);
uint32_t draw_state();
uint32_t draw_value();      // next draw value, 0 to 32767

// Next record index below count (count > 0). Up to 32768 records it is the next draw value
// modulo count, so the sequence of a seed is the plain one. Above that, two draw values make
// one 30-bit number, (first << 15) | second, taken modulo count, so every index can come up.
int32_t draw_record_index(int32_t count);
