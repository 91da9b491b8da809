/*
 * Seeds the draw generator, using the tick count when the source pointer is null.
 */
#include "ghost/draw_seed.h"

#include <windows.h>

#include "ghost/draw.h"

uint32_t draw_tick_seed() { return static_cast<uint32_t>(GetTickCount()); }

draw_seed_fn draw_seed_source = draw_tick_seed;

void draw_seed() { draw_set_state(draw_seed_source ? draw_seed_source() : draw_tick_seed()); }
