// A layer between the plug-in's file calls and the system's, for tests: it counts every call of
// the records' edge table (files, listings, attributes, the scan's cursor) and of the
// settings' private-profile table, keeps each handle it saw
// opened until it is closed, notes calls on handles it never gave out (or gave out and saw
// closed), and makes chosen calls fail: the nth call of a function, or every call from the nth
// on. A failed ReadFile may instead succeed with fewer bytes than asked for.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

enum fault_call {
  FC_FIND_FIRST,    // FindFirstFileA
  FC_FIND_NEXT,     // FindNextFileA
  FC_FIND_CLOSE,    // FindClose
  FC_CREATE_FILE,   // CreateFileA
  FC_FILE_SIZE,     // GetFileSize
  FC_READ_FILE,     // ReadFile
  FC_CLOSE_HANDLE,  // CloseHandle
  FC_ATTRIBUTES,    // GetFileAttributesA
  FC_LOAD_CURSOR,   // LoadCursorA
  FC_SET_CURSOR,    // SetCursor
  FC_GET_STRING,    // GetPrivateProfileStringA
  FC_GET_INT,       // GetPrivateProfileIntA
  FC_WRITE_STRING,  // WritePrivateProfileStringA
  FC_COUNT
};

const char *fault_call_name(int call);

enum fault_kind {
  // The call fails the way the system reports a failure (an error code set):
  //   FindFirstFileA, CreateFileA: INVALID_HANDLE_VALUE; GetFileSize: INVALID_FILE_SIZE;
  //   FindNextFileA: FALSE with the entry scribbled over; ReadFile: FALSE, the buffer scribbled
  //   over and no byte read; FindClose, CloseHandle: FALSE (the handle is still released, so the
  //   test program keeps no stray handle); WritePrivateProfileStringA: FALSE, nothing written;
  //   GetPrivateProfileStringA: 0 with the destination untouched; GetPrivateProfileIntA: the
  //   default (it has no other way to fail); GetFileAttributesA: INVALID_FILE_ATTRIBUTES;
  //   LoadCursorA: null; SetCursor: null (as when there was no cursor before), the cursor
  //   left as it was.
  FAULT_FAIL,
  // GetPrivateProfileStringA only: 0 with the default copied, as for a file that can't be read.
  FAULT_AS_ABSENT,
  // ReadFile only: success with the bytes that keep(asked) gives (never more than asked). The
  // rest of the buffer is filled with "\r\nD" so that bytes past the count read as leg ends.
  FAULT_SHORT_READ,
};

typedef DWORD (*short_read_fn)(DWORD asked);

struct fault_plan {
  int call;           // fault_call
  long nth;           // 1: the next call
  int kind;           // fault_kind
  bool from_then_on;  // every call from the nth on, not only the nth
  short_read_fn keep;
};

// One call the layer let through or failed.
struct fault_event {
  int call;
  bool failed;
  std::string target;  // the path, pattern or settings file; for a handle, what it was opened on
  std::string key;     // profile calls: the key
};

// Points both tables at the layer, with nothing armed and every count at zero.
void faults_install();
// The system's functions back in both tables. Handles still open stay listed.
void faults_remove();
// Arms one more plan and clears the counts of calls and events (not the handles still open).
void faults_arm(const fault_plan &plan);

long faults_calls(int call);   // calls of one function since the last arm or install
long faults_failed();          // calls failed since then
const std::vector<fault_event> &faults_events();
const fault_event *faults_first_failure();  // null when nothing was failed

// Handles the layer saw opened and not yet closed.
size_t faults_open_files();
size_t faults_open_listings();
// Calls made with a handle that was not open (never given out, already closed, or of the other
// kind): reads, sizes, listing steps and closes alike.
long faults_misuse();

// The cursors SetCursor was given and what it gave back, in order, since the last arm or install.
struct cursor_call {
  HCURSOR given;
  HCURSOR returned;
};
const std::vector<cursor_call> &faults_cursor_calls();

// The names FindFirstFileA and FindNextFileA gave out, in order, since the last arm or install.
const std::vector<std::string> &faults_listed_names();
