#include "ghost/draw_seed.h"

#include "ghost/draw.h"

namespace {
// Calls the import when it is called, never through an address taken at load: hostsim's --seed
// answers the module's GetTickCount import after the module is loaded.
DWORD WINAPI system_tick_count() { return GetTickCount(); }

draw_seed_calls system_seed_calls() {
  draw_seed_calls calls;
  calls.tick_count = system_tick_count;
  return calls;
}

draw_seed_calls g_seed_calls = system_seed_calls();
}  // namespace

draw_seed_calls draw_get_seed_calls() { return g_seed_calls; }

void draw_set_seed_calls(const draw_seed_calls *calls) {
  const draw_seed_calls system = system_seed_calls();
  g_seed_calls = calls ? *calls : system;
  if (!g_seed_calls.tick_count) g_seed_calls.tick_count = system.tick_count;
}

void draw_seed() { draw_set_state(static_cast<uint32_t>(g_seed_calls.tick_count())); }
