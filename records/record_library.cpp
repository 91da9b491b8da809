// The record library: one block of match records in reading order, owned by the plug-in
// context. While a folder scan runs the block grows by doubling, so reading n legs copies
// O(n) records; when the scan ends the block is cut back to exactly record_count records.
// Pure: the block comes from the plug-in's memory functions, and nothing here calls the
// platform directly.
#include <cstring>

#include "plugin/memory.h"
#include "records/record_library.h"

namespace {
// Largest number of records whose block size still fits in a size_t (and the count in int32_t).
const size_t kMaxRecords = (static_cast<size_t>(-1) / sizeof(match_record)) < 0x7FFFFFFFu
                               ? static_cast<size_t>(-1) / sizeof(match_record)
                               : 0x7FFFFFFFu;

// Moves the library into a fresh zero-filled block of capacity records; 1 on success. The
// library is unchanged when there is no such block.
int32_t move_to_block(plugin_context *ctx, size_t capacity) {
  match_record *block =
      static_cast<match_record *>(mem_alloc_zero(capacity * sizeof(match_record)));
  if (!block) return 0;
  if (ctx->records && ctx->record_count > 0)
    std::memcpy(block, ctx->records, static_cast<size_t>(ctx->record_count) * sizeof(match_record));
  mem_free_clear(&ctx->records);
  ctx->records = block;
  ctx->record_capacity = static_cast<int32_t>(capacity);
  return 1;
}
}  // namespace

int32_t append_match_record(plugin_context *ctx, const match_record *record) {
  size_t count = ctx->record_count > 0 ? static_cast<size_t>(ctx->record_count) : 0;
  if (!ctx->records) ctx->record_capacity = 0;
  if (count >= static_cast<size_t>(ctx->record_capacity > 0 ? ctx->record_capacity : 0)) {
    if (count >= kMaxRecords) return 0;
    size_t exact = count + 1;
    size_t doubled = count >= 1 ? (count <= kMaxRecords / 2 ? count * 2 : kMaxRecords) : 1;
    // When doubling can't be had, a block with room for just this record still keeps the leg.
    if (!move_to_block(ctx, doubled) && (doubled == exact || !move_to_block(ctx, exact)))
      return 0;
  }
  std::memcpy(&ctx->records[count], record, sizeof(match_record));
  ctx->record_count = static_cast<int32_t>(count + 1);
  return 1;
}

void trim_record_library(plugin_context *ctx) {
  if (ctx->record_count <= 0 || !ctx->records) {
    clear_record_library(ctx);
    return;
  }
  if (ctx->record_capacity == ctx->record_count) return;
  // Without a block of the exact size the larger block stays; the count is right either way.
  move_to_block(ctx, static_cast<size_t>(ctx->record_count));
}

void clear_record_library(plugin_context *ctx) {
  mem_free_clear(&ctx->records);
  ctx->record_count = 0;
  ctx->record_capacity = 0;
}
