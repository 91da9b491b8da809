// The repair of a folder's match files into another folder: the platform's side of the mend.
// The originals are read through the records' file table (match_file_calls: opened for reading
// only) and never written; the copies are written, removed and their folder made through the
// table below, so a test can make any one of those calls fail. Every copy is read back with
// the plug-in's own reader before it counts.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/repair.h"

// The calls that write, each with the shape of the system function it stands for.
struct repair_file_calls {
  HANDLE(WINAPI *create_file)(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE template_file);  // CreateFileA
  BOOL(WINAPI *write_file)(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                           LPOVERLAPPED overlapped);                                  // WriteFile
  BOOL(WINAPI *close_handle)(HANDLE handle);                                          // CloseHandle
  BOOL(WINAPI *delete_file)(LPCSTR path);                                             // DeleteFileA
  BOOL(WINAPI *create_directory)(LPCSTR path, LPSECURITY_ATTRIBUTES security);  // CreateDirectoryA
  DWORD(WINAPI *file_attributes)(LPCSTR path);                              // GetFileAttributesA
};

// The table in use; null (or a null entry) puts the system's functions back.
repair_file_calls repair_get_file_calls();
void repair_set_file_calls(const repair_file_calls *calls);

// The system's ANSI code page as the mend takes it: no look-alike stands in for a character.
repair_code_page repair_system_code_page();

// What became of one match file of the folder.
enum repair_file_state {
  REPAIR_FILE_KEPT = 0,        // a copy was written, read back, and gives legs
  REPAIR_FILE_NOT_KEPT,        // the copy read back gave no legs (or could not be read): removed
  REPAIR_FILE_STILL_NO_LEGS,   // mended, but the mended text gives no legs: nothing written
  REPAIR_FILE_REFUSED,         // the mend refused it (mend.outcome says why)
  REPAIR_FILE_NOTHING,         // gives no legs, and nothing in it can be mended
  REPAIR_FILE_EXISTS,          // a file of that name is in the repair folder already
  REPAIR_FILE_WRITE_FAILED,    // the copy could not be written (error), nothing left of it
  REPAIR_FILE_UNREADABLE,      // the plug-in cannot read the original (its reason says why)
};

struct repair_file {
  std::string name;
  int state;            // repair_file_state
  repair_result mend;   // what the mend did with the original's bytes
  int legs_read_back;   // won legs the reader took from the written copy
  uint32_t error;       // the system's error code of a failed call
  std::string reason;   // the check's reason for the original, "" when it gives legs
};

enum repair_run_state {
  REPAIR_RUN_DONE = 0,
  REPAIR_RUN_INSIDE_FOLDER,  // the repair folder is the match folder or inside it
  REPAIR_RUN_OUT_IS_FILE,    // a file stands where the repair folder should be
  REPAIR_RUN_OUT_NOT_MADE,   // the repair folder could not be made (error)
  REPAIR_RUN_OUT_TOO_LONG,   // the repair folder's path leaves no room for a file name
};

struct repair_run {
  std::string folder;  // the match folder, as the report has it
  std::string out;     // the repair folder's full path
  int state;           // repair_run_state
  uint32_t error;
  bool made_out;       // the repair folder was made by this run
  bool force;
  unsigned code_page;
  int already_good;    // files that give legs with readable names: not copied
  std::vector<repair_file> files;  // every other file the plug-in reads, in its order
};

// The repair folder's full path, and 1 when it is the match folder or lies inside it: both
// paths taken in full, with short names made long, compared without regard to case.
int repair_out_inside(const std::string &folder, const char *out, std::string *out_full);

// Mends every file of report's folder that needs it into out. force: a file already in out
// is replaced.
void repair_folder(const folder_report &report, const char *out, bool force,
                   const repair_code_page &code_page, repair_run *run);

// Exit code of the check for a repair: 0 every file the plug-in reads gives legs, itself or
// in its kept copy; 1 some file gives none still; 2 the repair could not start, or a copy
// could not be written.
int repair_exit_code(const repair_run &run);

// Files whose copies were kept.
int repair_kept(const repair_run &run);
// A folder that does not exist yet, beside the file at path (the report page of the
// double-clicked run): "x7r_ghost_repaired", else "x7r_ghost_repaired (2)", "(3)", ...
std::string repair_folder_beside(const std::string &path);

// Files that a repair would mend, from the report alone (for offering the repair): files that
// give no legs, read to their end, or whose names are UTF-8.
int repair_candidates(const folder_report &report, const repair_code_page &code_page);
