#include "ghost/draw.h"

#include <windows.h>

namespace {
uint32_t g_state = 0;
}  // namespace

uint32_t draw_tick_seed() { return static_cast<uint32_t>(GetTickCount()); }

draw_seed_fn draw_seed_source = draw_tick_seed;

void draw_seed() { g_state = draw_seed_source ? draw_seed_source() : draw_tick_seed(); }

void draw_set_state(uint32_t state) { g_state = state; }

uint32_t draw_state() { return g_state; }

uint32_t draw_value() {
  g_state = g_state * 214013u + 2531011u;
  return (g_state >> 16) & 0x7FFFu;
}

int32_t draw_record_index(int32_t count) {
  if (count <= 0) return 0;
  uint32_t v = draw_value();
  if (static_cast<uint32_t>(count) > DRAW_VALUE_RANGE) v = (v << 15) | draw_value();
  return static_cast<int32_t>(v % static_cast<uint32_t>(count));
}
