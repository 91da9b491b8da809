// The draws of ghost play, free of any window or system call: the draw generator and the
// choice of the recorded leg (or player) that a draw lands on.
//
// The generator is one 32-bit state. Every step sets state = state * 214013 + 2531011
// (mod 2^32); a draw value is bits 16 to 30 of the new state. Seeding it from the tick count
// belongs to ghost play (ghost/draw_seed.h).
#pragma once
#include <cstdint>

#include "records/match_record.h"

enum : uint32_t { DRAW_VALUE_RANGE = 32768 };

void draw_set_state(uint32_t state);
uint32_t draw_state();
uint32_t draw_value();  // next draw value, 0 to 32767

// Next record index below count (count > 0). Up to 32768 records it is the next draw value
// modulo count, so the sequence of a seed is the plain one. Above that, two draw values make
// one 30-bit number, (first << 15) | second, taken modulo count, so every index can come up.
int32_t draw_record_index(int32_t count);

// What a draw accepts besides another index than the current one and the same start score:
// any name, the same name, or another name than the slot's.
enum draw_name_rule { DRAW_NAME_ANY, DRAW_NAME_SAME, DRAW_NAME_OTHER };

// Name equality as the caller defines it (ghost play: lstrcmpiA, without regard to case).
// Nonzero when the two names count as the same.
typedef int (*draw_name_equal_fn)(const char *a, const char *b);

struct draw_request {
  const match_record *records;
  int32_t count;
  int32_t current_record;  // the slot's current record index: never a candidate
  int32_t start_score;     // the slot's start score
  const char *name;        // the slot's name; read unless the rule is DRAW_NAME_ANY
  draw_name_rule rule;
  draw_name_equal_fn same_name;
};

// 1 when record index meets the request's conditions (index inside the library).
int32_t draw_is_candidate(const draw_request *request, int32_t index);

// The draw over candidates. A scan from index 0 only decides whether there is any candidate;
// if there is, record indexes are drawn (draw_record_index) over the whole library until one
// is a candidate, and that index is the result. -1 when there is none: no value is drawn.
int32_t draw_candidate(const draw_request *request);
