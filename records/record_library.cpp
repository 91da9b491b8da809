// The record library: one block of match records in reading order, owned by the plug-in
// context. While a folder scan runs the block grows by doubling, so reading n legs copies
// O(n) records; when the scan ends the block is cut back to exactly record_count records.
#include <windows.h>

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

int32_t scan_match_folder(const char *folder, plugin_context *ctx) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  clear_record_library(ctx);
  int32_t result = 0;

  // "%s\*.csv" and "%s\%s" are built in MAX_PATH buffers; wsprintfA knows no limit, so the
  // lengths are checked first. A folder too long for the pattern lists nothing; an entry whose
  // full path would not fit is skipped.
  static const char kPatternTail[] = "\\*.csv";
  size_t folder_length = folder ? static_cast<size_t>(lstrlenA(folder)) : 0;
  if (folder && folder_length + sizeof kPatternTail <= MAX_PATH) {
    char pattern[MAX_PATH];
    wsprintfA(pattern, "%s\\*.csv", folder);
    WIN32_FIND_DATAA entry;
    HANDLE listing = FindFirstFileA(pattern, &entry);
    if (listing != INVALID_HANDLE_VALUE) {
      result = 1;
      do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        size_t name_length = static_cast<size_t>(lstrlenA(entry.cFileName));
        if (folder_length + 1 + name_length + 1 > MAX_PATH) continue;
        char path[MAX_PATH];
        wsprintfA(path, "%s\\%s", folder, entry.cFileName);
        read_match_file(path, ctx);
      } while (FindNextFileA(listing, &entry));
      FindClose(listing);
    }
  }

  trim_record_library(ctx);
  SetCursor(previous);
  return result;
}
