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
