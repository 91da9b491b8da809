// Seeding of the draw generator: from the system's millisecond tick count each time a draw
// handler of ghost play passes its guards.
#pragma once
#include <cstdint>

// Where the seed comes from. It reads GetTickCount unless a test points it elsewhere.
typedef uint32_t (*draw_seed_fn)();
extern draw_seed_fn draw_seed_source;

uint32_t draw_tick_seed();  // the default seed source: the tick count

void draw_seed();  // the generator's state = draw_seed_source()
