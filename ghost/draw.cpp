/*
 * Draws random record indexes from one shared generator state, so each result depends on the seed
 * and on the draws made since.
 */
#include "ghost/draw.h"

namespace {
uint32_t g_state = 0;
}  // namespace

void draw_set_state(uint32_t state) { g_state = state; }

uint32_t draw_state() { return g_state; }

uint32_t draw_value() {
  // Unsigned arithmetic wraps modulo 2^32. From state 0 the new state is 2531011, and the value is
  // 38.
  g_state = g_state * 214013u + 2531011u;
  return (g_state >> 16) & 0x7FFFu;
}

int32_t draw_record_index(int32_t count) {
  if (count <= 0) return 0;
  uint32_t v = draw_value();
  if (static_cast<uint32_t>(count) > DRAW_VALUE_RANGE) v = (v << 15) | draw_value();
  return static_cast<int32_t>(v % static_cast<uint32_t>(count));
}

int32_t draw_is_candidate(const draw_request *request, int32_t index) {
  if (index == request->current_record) return 0;
  const match_record *rec = &request->records[index];
  if (rec->start_score != request->start_score) return 0;
  if (request->rule == DRAW_NAME_ANY) return 1;
  bool same = request->same_name(rec->name, request->name) != 0;
  // True when the rule wants the same name and it matches, or wants another and it differs.
  return (request->rule == DRAW_NAME_SAME) == same ? 1 : 0;
}

int32_t draw_candidate(const draw_request *request) {
  bool any = false;
  for (int32_t i = 0; i < request->count && !any; ++i) any = draw_is_candidate(request, i) != 0;
  // Without this exit the loop below would never end.
  if (!any) return -1;
  for (;;) {
    int32_t r = draw_record_index(request->count);
    if (draw_is_candidate(request, r)) return r;
  }
}
