// Seeding of the draw generator: from the system's millisecond tick count each time a draw
// handler of ghost play passes its guards.
#pragma once
#include <windows.h>

#include <cstdint>

// The platform call of the seeding, with the shape of the system function it stands for. By
// default it is that function.
struct draw_seed_calls {
  DWORD(WINAPI *tick_count)();  // GetTickCount
};

// The table in use.
draw_seed_calls draw_get_seed_calls();
// Uses calls from now on; null puts the system's function back. A null entry in calls stands
// for the system's function too.
void draw_set_seed_calls(const draw_seed_calls *calls);

void draw_seed();  // the generator's state = the tick count, as the table's call gives it
