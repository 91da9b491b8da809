// The records subsystem's only file of platform calls: the reading of one match file (the whole
// text taken into memory with one read, the file closed, the text parsed), the folder listing
// and the folder scan.
#include "records/match_folder.h"

#include <windows.h>

#include <cstring>

#include "plugin/memory.h"
#include "records/folder_rules.h"
#include "records/record_library.h"

namespace {
// ---- The platform calls, one wrapper each ----

match_file_calls system_file_calls() {
  match_file_calls calls;
  calls.find_first = FindFirstFileA;
  calls.find_next = FindNextFileA;
  calls.find_close = FindClose;
  calls.create_file = CreateFileA;
  calls.file_size = GetFileSize;
  calls.read_file = ReadFile;
  calls.close_handle = CloseHandle;
  return calls;
}

match_file_calls g_calls = system_file_calls();

HANDLE sys_open_for_reading(const char *path) {
  // No lock is taken: other programs may keep the file open for reading or writing meanwhile.
  return g_calls.create_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}
DWORD sys_file_size(HANDLE file) { return g_calls.file_size(file, nullptr); }
BOOL sys_read(HANDLE file, void *buffer, DWORD size, DWORD *got) {
  return g_calls.read_file(file, buffer, size, got, nullptr);
}
void sys_close(HANDLE handle) { g_calls.close_handle(handle); }
HANDLE sys_find_first(const char *pattern, WIN32_FIND_DATAA *entry) {
  return g_calls.find_first(pattern, entry);
}
BOOL sys_find_next(HANDLE listing, WIN32_FIND_DATAA *entry) {
  return g_calls.find_next(listing, entry);
}
void sys_find_close(HANDLE listing) { g_calls.find_close(listing); }
DWORD sys_attributes(const char *path) { return GetFileAttributesA(path); }
DWORD sys_last_error() { return GetLastError(); }
HCURSOR sys_show_cursor(HCURSOR cursor) { return SetCursor(cursor); }
HCURSOR sys_wait_cursor() { return LoadCursorA(nullptr, IDC_WAIT); }

// ---- Reading one file ----

struct append_state {
  plugin_context *ctx;
  match_file_report *report;
};

void append_to_library(void *user, const match_record *record) {
  append_state *state = static_cast<append_state *>(user);
  // A leg the library can't take is lost; the reading goes on.
  int32_t kept = append_match_record(state->ctx, record);
  if (state->report) ++(kept ? state->report->legs_kept : state->report->legs_lost);
}

int32_t fail(match_file_report *report, int32_t stage) {
  if (report) {
    report->stage = stage;
    report->error = sys_last_error();
  }
  return 0;
}

// ---- Scanning ----

void read_listed_file(void *user, const match_folder_entry *entry) {
  if (entry->kind == MATCH_ENTRY_FILE) read_match_file(entry->path, static_cast<plugin_context *>(user));
}
}  // namespace

match_file_calls match_get_file_calls() { return g_calls; }

void match_set_file_calls(const match_file_calls *calls) {
  const match_file_calls system = system_file_calls();
  g_calls = calls ? *calls : system;
  if (!g_calls.find_first) g_calls.find_first = system.find_first;
  if (!g_calls.find_next) g_calls.find_next = system.find_next;
  if (!g_calls.find_close) g_calls.find_close = system.find_close;
  if (!g_calls.create_file) g_calls.create_file = system.create_file;
  if (!g_calls.file_size) g_calls.file_size = system.file_size;
  if (!g_calls.read_file) g_calls.read_file = system.read_file;
  if (!g_calls.close_handle) g_calls.close_handle = system.close_handle;
}

int32_t read_match_file(const char *path, plugin_context *ctx) {
  return read_match_file_report(path, ctx, nullptr);
}

int32_t read_match_file_report(const char *path, plugin_context *ctx, match_file_report *report) {
  if (report) std::memset(report, 0, sizeof *report);
  HANDLE file = sys_open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) return fail(report, MATCH_FILE_OPEN_FAILED);
  // Only the low 32 bits of the size are used. A low part of 0xFFFFFFFF (the failure value, or
  // a file of that size) leaves no room for the terminating NUL, so it counts as no size.
  DWORD size = sys_file_size(file);
  if (size == INVALID_FILE_SIZE) {
    fail(report, MATCH_FILE_SIZE_FAILED);
    sys_close(file);
    return 0;
  }
  if (report) report->size = size;
  char *text = static_cast<char *>(mem_alloc(static_cast<size_t>(size) + 1));
  if (!text) {
    if (report) report->stage = MATCH_FILE_NO_MEMORY;
    sys_close(file);
    return 0;
  }
  DWORD got = 0;
  if (!sys_read(file, text, size, &got)) {
    fail(report, MATCH_FILE_READ_FAILED);
    mem_free_clear(&text);
    sys_close(file);
    return 0;
  }
  sys_close(file);
  // A file that shrank since it was sized gives fewer bytes than asked for: only the bytes that
  // arrived are text.
  if (got > size) got = size;
  text[got] = '\0';
  if (report) report->got = got;
  append_state state = {ctx, report};
  int32_t result =
      parse_match_text(text, got, append_to_library, &state, report ? &report->text : nullptr);
  mem_free_clear(&text);
  return result;
}

int32_t list_match_folder(const char *folder, match_entry_fn entry, void *user, uint32_t *error) {
  if (error) *error = 0;
  if (!folder) return MATCH_LISTING_FAILED;
  // "%s\*.csv" and "%s\%s" are built in MAX_PATH buffers; wsprintfA knows no limit, so the
  // lengths are checked first.
  const size_t folder_length = static_cast<size_t>(lstrlenA(folder));
  if (!match_pattern_fits(folder_length)) return MATCH_LISTING_TOO_LONG;
  char pattern[MAX_PATH];
  wsprintfA(pattern, "%s" MATCH_PATTERN_TAIL, folder);
  WIN32_FIND_DATAA found;
  HANDLE listing = sys_find_first(pattern, &found);
  if (listing == INVALID_HANDLE_VALUE) {
    if (error) *error = sys_last_error();
    return MATCH_LISTING_FAILED;
  }
  do {
    char path[MAX_PATH];
    match_folder_entry e;
    e.name = found.cFileName;
    e.short_name = found.cAlternateFileName;
    e.path = nullptr;
    e.attributes = found.dwFileAttributes;
    const size_t name_length = static_cast<size_t>(lstrlenA(found.cFileName));
    e.path_length = match_path_length(folder_length, name_length);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      e.kind = MATCH_ENTRY_DIRECTORY;
    } else if (!match_long_name_is_csv(found.cFileName)) {
      e.kind = MATCH_ENTRY_NOT_CSV;
    } else if (!match_path_fits(folder_length, name_length)) {
      e.kind = MATCH_ENTRY_PATH_TOO_LONG;
    } else {
      wsprintfA(path, "%s\\%s", folder, found.cFileName);
      e.kind = MATCH_ENTRY_FILE;
      e.path = path;
    }
    entry(user, &e);
  } while (sys_find_next(listing, &found));
  // The listing ends with ERROR_NO_MORE_FILES; any other error broke it off part-way.
  const DWORD end_error = sys_last_error();
  sys_find_close(listing);
  if (end_error == ERROR_NO_MORE_FILES) return MATCH_LISTING_STARTED;
  if (error) *error = end_error;
  return MATCH_LISTING_BROKE_OFF;
}

int32_t scan_match_folder(const char *folder, plugin_context *ctx) {
  HCURSOR previous = sys_show_cursor(sys_wait_cursor());
  clear_record_library(ctx);
  // A folder too long for the pattern lists nothing; an entry whose full path would not fit is
  // skipped, and so is an entry that only its short name made match.
  const int32_t listing = list_match_folder(folder, read_listed_file, ctx, nullptr);
  int32_t result = listing == MATCH_LISTING_STARTED || listing == MATCH_LISTING_BROKE_OFF ? 1 : 0;
  trim_record_library(ctx);
  sys_show_cursor(previous);
  return result;
}

int32_t probe_match_folder(const char *folder, uint32_t *error) {
  if (error) *error = 0;
  DWORD attributes = folder ? sys_attributes(folder) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (error) *error = folder ? sys_last_error() : ERROR_INVALID_PARAMETER;
    return MATCH_FOLDER_MISSING;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? MATCH_FOLDER_FOUND : MATCH_FOLDER_IS_FILE;
}
