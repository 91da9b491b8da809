// The plug-in's own state per host plug-in record, allocated zero-filled; a zero-filled
// context is valid (no ghost, empty library).
#pragma once
#include <cstdint>

#include "host/host_interface.h"
#include "records/match_record.h"

struct ghost_slot {
  int32_t active;          // 1 while the ghost plays this player position
  int32_t current_record;  // index of the record replayed in this position
  char name[64];
  int32_t start_score;
  int32_t random;  // 0 or 1
  int32_t hidden;  // 0 or 1
};

enum : uint32_t { GHOST_FLAG_PLAYER0 = 1, GHOST_FLAG_PLAYER1 = 2 };

// The bit of ghost_flags for player index p (0 or 1).
inline uint32_t ghost_flag(int p) { return p == 0 ? GHOST_FLAG_PLAYER0 : GHOST_FLAG_PLAYER1; }

struct plugin_context {
  uint32_t ghost_flags;  // bit p set while the ghost plays player index p
  ghost_slot slots[2];
  match_record *records;  // null when the library is empty
  int32_t record_count;
  // Room in the block while a folder scan runs; equal to record_count between scans.
  int32_t record_capacity;
};

// The plug-in context hung on a host plug-in record, or null.
inline plugin_context *context_of(const void *plugin_record) {
  return static_cast<plugin_context *>(host_ptr(plugin_record, PLUGIN_REC_CONTEXT));
}
