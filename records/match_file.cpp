// Reading one match file: the file's whole text is taken into memory with one read, the file is
// closed, and the parser feeds every won leg to the context's record library.
#include <windows.h>

#include "plugin/memory.h"
#include "records/match_parser.h"
#include "records/record_library.h"

namespace {
void append_to_library(void *user, const match_record *record) {
  // A leg the library can't take is lost; the reading goes on.
  append_match_record(static_cast<plugin_context *>(user), record);
}
}  // namespace

int32_t read_match_file(const char *path, plugin_context *ctx) {
  // No lock is taken: other programs may keep the file open for reading or writing meanwhile.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // Only the low 32 bits of the size are used. A low part of 0xFFFFFFFF (the failure value, or
  // a file of that size) leaves no room for the terminating NUL, so it counts as no size.
  DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE) {
    CloseHandle(file);
    return 0;
  }
  char *text = static_cast<char *>(mem_alloc(static_cast<size_t>(size) + 1));
  if (!text) {
    CloseHandle(file);
    return 0;
  }
  DWORD got = 0;
  if (!ReadFile(file, text, size, &got, nullptr)) {
    mem_free_clear(&text);
    CloseHandle(file);
    return 0;
  }
  CloseHandle(file);
  // A file that shrank since it was sized gives fewer bytes than asked for: only the bytes that
  // arrived are text.
  if (got > size) got = size;
  text[got] = '\0';
  int32_t result = parse_match_text(text, got, append_to_library, ctx);
  mem_free_clear(&text);
  return result;
}
