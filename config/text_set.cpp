/*
 * Both sets use linear probing: the masked hash gives the first slot, and a search steps on,
 * wrapping at the end, until it meets an equal entry or a free slot. Tables never grow, so init
 * must get an upper bound of the distinct values to be added.
 */
#include "config/text_set.h"

#include <cstring>

#include "plugin/memory.h"

namespace {
// Capacity at least twice the expected count, so probe runs stay short.
uint32_t capacity_for(int32_t expected) {
  uint32_t want = expected > 0 ? static_cast<uint32_t>(expected) : 1;
  // Refused so that the doubling below stays within 32 bits. An expected count of 100 gives 256,
  // the first power of two from 16 up that reaches 200.
  if (want > (1u << 28)) return 0;
  uint32_t cap = 16;
  while (cap < want * 2) cap <<= 1;
  return cap;
}

uint32_t hash_text(const char *text) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
    h ^= *p;
    h *= 16777619u;
  }
  return h;
}

// Mixes the high bits into the low ones, since the mask keeps only low bits.
uint32_t hash_score(int32_t value) {
  uint32_t x = static_cast<uint32_t>(value);
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
}  // namespace

int32_t text_set_init(text_set *set, int32_t expected) {
  set->entries = nullptr;
  set->mask = 0;
  uint32_t cap = capacity_for(expected);
  if (!cap) return 0;
  set->entries = static_cast<text_set_entry *>(mem_alloc_zero(cap * sizeof(text_set_entry)));
  if (!set->entries) return 0;
  set->mask = cap - 1;
  return 1;
}

int32_t text_set_add(text_set *set, const char *text) {
  uint32_t h = hash_text(text);
  // Ends only because a free slot or an equal text exists; a full table would loop forever.
  for (uint32_t i = h & set->mask;; i = (i + 1) & set->mask) {
    text_set_entry *e = &set->entries[i];
    if (!e->text) {
      e->hash = h;
      e->text = text;
      return 1;
    }
    if (e->hash == h && std::strcmp(e->text, text) == 0) return 0;
  }
}

void text_set_free(text_set *set) {
  mem_free_clear(&set->entries);
  set->mask = 0;
}

int32_t score_set_init(score_set *set, int32_t expected) {
  set->values = nullptr;
  set->used = nullptr;
  set->mask = 0;
  uint32_t cap = capacity_for(expected);
  if (!cap) return 0;
  set->values = static_cast<int32_t *>(mem_alloc(cap * sizeof(int32_t)));
  // Zero is a valid score, so free slots are marked here and the values need no clearing.
  set->used = static_cast<uint8_t *>(mem_alloc_zero(cap));
  if (!set->values || !set->used) {
    // One block may have been obtained, so it is given back.
    score_set_free(set);
    return 0;
  }
  set->mask = cap - 1;
  return 1;
}

int32_t score_set_add(score_set *set, int32_t value) {
  for (uint32_t i = hash_score(value) & set->mask;; i = (i + 1) & set->mask) {
    if (!set->used[i]) {
      set->used[i] = 1;
      set->values[i] = value;
      return 1;
    }
    if (set->values[i] == value) return 0;
  }
}

void score_set_free(score_set *set) {
  mem_free_clear(&set->values);
  mem_free_clear(&set->used);
  set->mask = 0;
}
