// The records subsystem's edge with the platform: reading one match file and listing and
// scanning a folder of them. Every file and folder call of the subsystem is made in
// match_folder_win32.cpp, each through one small wrapper; the file calls go through a table
// (match_file_calls) that a test can point at functions of its own, for instance to make any
// one call fail.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "plugin/context.h"
#include "records/match_parser.h"

// The file calls of the reader and of the folder listing, each with the shape of the system
// function it stands for. By default they are those functions.
struct match_file_calls {
  HANDLE(WINAPI *find_first)(LPCSTR pattern, LPWIN32_FIND_DATAA entry);    // FindFirstFileA
  BOOL(WINAPI *find_next)(HANDLE listing, LPWIN32_FIND_DATAA entry);       // FindNextFileA
  BOOL(WINAPI *find_close)(HANDLE listing);                                // FindClose
  HANDLE(WINAPI *create_file)(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE template_file);  // CreateFileA
  DWORD(WINAPI *file_size)(HANDLE file, LPDWORD high);                     // GetFileSize
  BOOL(WINAPI *read_file)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got,
                          LPOVERLAPPED overlapped);                        // ReadFile
  BOOL(WINAPI *close_handle)(HANDLE handle);                               // CloseHandle
};

// The table in use.
match_file_calls match_get_file_calls();
// Uses calls from now on; null puts the system's functions back. A null entry in calls stands
// for the system's function too.
void match_set_file_calls(const match_file_calls *calls);

// How far the reading of one file got.
enum match_file_stage {
  MATCH_FILE_READ = 0,         // the whole text was read and parsed
  MATCH_FILE_OPEN_FAILED = 1,  // CreateFileA failed
  MATCH_FILE_SIZE_FAILED = 2,  // GetFileSize failed (or gave the failure value as the size)
  MATCH_FILE_NO_MEMORY = 3,    // no block for the text
  MATCH_FILE_READ_FAILED = 4,  // ReadFile failed
};

struct match_file_report {
  int32_t stage;        // match_file_stage
  uint32_t error;       // the system's error code when a stage failed, else 0
  uint32_t size;        // the file's size (low 32 bits), once known
  uint32_t got;         // bytes the read gave
  int32_t legs_kept;    // legs the library took
  int32_t legs_lost;    // legs the library could not take (no memory)
  match_report text;    // what the parser saw; zero when the text was never parsed
};

// Reads one match file and appends its won legs to the context's library. 1 when the file was
// read and its body parsed to the end, 0 when it can't be read or has no blank line.
int32_t read_match_file(const char *path, plugin_context *ctx);

// The same reading, telling what happened on the way when report is not null.
int32_t read_match_file_report(const char *path, plugin_context *ctx, match_file_report *report);

// One entry of a folder's "*.csv" listing, in the order the platform lists them.
enum match_entry_kind {
  MATCH_ENTRY_FILE = 0,           // a match file: the scan reads it through path
  MATCH_ENTRY_DIRECTORY = 1,      // a folder named like a match file
  MATCH_ENTRY_NOT_CSV = 2,        // matched through its short name; its long name ends otherwise
  MATCH_ENTRY_PATH_TOO_LONG = 3,  // "<folder>\<name>" does not fit in MATCH_PATH_SIZE bytes
};

struct match_folder_entry {
  int32_t kind;            // match_entry_kind
  const char *name;        // the long name, as the ANSI listing gives it
  const char *short_name;  // the 8.3 name, "" when the entry has none
  const char *path;        // "<folder>\<name>" for MATCH_ENTRY_FILE, else null
  size_t path_length;      // length that "<folder>\<name>" has or would have
  uint32_t attributes;
};

typedef void (*match_entry_fn)(void *user, const match_folder_entry *entry);

// Results of list_match_folder.
enum match_listing {
  MATCH_LISTING_STARTED = 1,    // the listing ran; entry was called for every entry
  MATCH_LISTING_FAILED = 0,     // no folder given, or the platform refused the listing
  MATCH_LISTING_TOO_LONG = -1,  // the folder leaves no room for "\*.csv" in MATCH_PATH_SIZE
  MATCH_LISTING_BROKE_OFF = 2,  // the listing started, then FindNextFileA failed with another
                                // error than ERROR_NO_MORE_FILES: entry was called for the
                                // entries listed until then, and the rest is unknown
};

// Lists "<folder>\*.csv" and calls entry for every entry the platform returns, in its order.
// *error (when not null) receives the system's error code of a refused listing or of one that
// broke off, else 0.
int32_t list_match_folder(const char *folder, match_entry_fn entry, void *user, uint32_t *error);

// Rebuilds the library from every match file of folder, in listing order, with the wait cursor
// shown meanwhile. 1 when the listing was started, 0 when it couldn't be (the library is then
// empty). A listing that breaks off keeps the legs of the files listed until then and counts
// as started.
int32_t scan_match_folder(const char *folder, plugin_context *ctx);

// What stands at a path given as a folder.
enum match_folder_kind {
  MATCH_FOLDER_MISSING = 0,  // nothing (or nothing that can be looked at): *error says why
  MATCH_FOLDER_IS_FILE = 1,
  MATCH_FOLDER_FOUND = 2,
};
int32_t probe_match_folder(const char *folder, uint32_t *error);
