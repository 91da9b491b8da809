// Small open-addressing hash sets used while the setup dialog fills its lists: they remember
// which texts (player names) and start scores a fill has already handled, so each distinct
// value costs one list check instead of one per match record. The block comes from the memory
// functions; when it cannot be had the set reports "not ready" and the caller does the plain
// list checks instead.
#pragma once
#include <cstdint>

struct text_set_entry {
  uint32_t hash;
  const char *text;  // null: free slot; points at text owned by the caller
};

struct text_set {
  text_set_entry *entries;  // null when the set could not be allocated
  uint32_t mask;            // capacity - 1; capacity is a power of two
};

// Room for at least expected distinct texts. 1 when the set is ready.
int32_t text_set_init(text_set *set, int32_t expected);
// 1 when text was not in the set and has been added, 0 when an equal text (byte for byte) is
// already there. The text must stay unchanged while the set is in use.
int32_t text_set_add(text_set *set, const char *text);
void text_set_free(text_set *set);

struct score_set {
  int32_t *values;
  uint8_t *used;
  uint32_t mask;
};

int32_t score_set_init(score_set *set, int32_t expected);
// 1 when value was new and has been added, 0 when it was there already.
int32_t score_set_add(score_set *set, int32_t value);
void score_set_free(score_set *set);
