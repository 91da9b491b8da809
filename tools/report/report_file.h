// The writing of a report file, through a table of the file calls it makes (as the records'
// reader has its own), so that a test can make any one of them fail. A report is written
// whole or not at all: a file that could not be written to its end is removed.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// The file calls of the report writer, each with the shape of the system function it stands
// for. By default they are those functions.
struct report_file_calls {
  HANDLE(WINAPI *create_file)(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE template_file);  // CreateFileA
  BOOL(WINAPI *write_file)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                           LPOVERLAPPED overlapped);                                 // WriteFile
  BOOL(WINAPI *close_handle)(HANDLE handle);                                         // CloseHandle
  BOOL(WINAPI *delete_file)(LPCSTR path);                                            // DeleteFileA
};

// The table in use.
report_file_calls report_get_file_calls();
// Uses calls from now on; null puts the system's functions back. A null entry in calls stands
// for the system's function too.
void report_set_file_calls(const report_file_calls *calls);

// Where a writer appends its report. With a file, the text is written out in blocks as it
// grows, so a report of any size takes a block or so of memory, and a file that could not be
// written whole is removed at the close; without one (report_output_keep), the text is kept
// whole.
enum { kReportBlock = 1 << 20 };
struct report_output {
  std::string text;
  HANDLE file;       // INVALID_HANDLE_VALUE: the text is kept
  std::string path;
  bool failed;       // a block could not be written
};

// An output that keeps its text whole, starting from text (swapped in).
void report_output_keep(report_output *o, std::string *text);
// Creates (or replaces) path for writing; 1 when it could be.
int32_t report_output_open(report_output *o, const char *path);
// Writes the text out when a block of it has grown; nothing for a kept text.
void report_output_block(report_output *o);
// Writes the rest and closes the file; 1 when every byte was written and the file closed.
int32_t report_output_close(report_output *o);
