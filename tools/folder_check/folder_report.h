// The folder check's report: what the plug-in's own reader takes from each match file of a
// folder, in the order the plug-in reads them, why a file gives nothing, what looks wrong in a
// file that gives legs, which listed entries are not read and why, and whether the listing ran
// to its end. Every reason comes from the reader's own report (records/), and every limit in a
// message from the reader's own constants; the legs' figures and the players come from the
// folder report (tools/report), as the page and the JSON have them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/match_folder.h"
#include "tools/report/leg_figures.h"

// A file the plug-in reads (or would read but for its path's length), in listing order.
struct folder_file {
  std::string name;            // name within the folder
  std::string short_name;      // 8.3 name, "" when none
  int32_t read_result;         // what read_match_file answers for it
  int32_t path_too_long;       // 1 when the plug-in skips it for its path's length
  size_t path_length;          // length of "<folder>\<name>"
  match_file_report read;      // what the reader saw
  int legs;                    // won legs the plug-in takes from it
  int first_record;            // index of its first leg in folder_report::records
  std::string reason;          // why it gives none; empty when it gives some
  std::vector<std::string> warnings;  // "line N: ..." for what the plug-in reads otherwise
  std::vector<std::string> not_throwable;  // "leg N (name): ..." for legs no darts can throw
};

// A listed entry that the plug-in does not read.
struct folder_skip {
  std::string name;
  std::string short_name;
  std::string reason;
};

// One won leg, as the plug-in's library holds it, with where it came from. Its visits, points
// and averages are the report's own (leg_figures), so the text, the page and the JSON agree.
struct folder_leg {
  int file;         // index into folder_report::files
  int leg_in_file;  // 1 = the first leg the plug-in takes from that file
  match_record record;
  leg_figures figures;
};

enum folder_state {
  FOLDER_LISTED = 0,      // the listing ran (it may still hold no match file)
  FOLDER_NOT_FOUND = 1,   // nothing stands at the path
  FOLDER_IS_FILE = 2,     // a file stands at the path
  FOLDER_TOO_LONG = 3,    // no room for "\*.csv" in the platform's path buffer
  FOLDER_NO_CSV = 4,      // a folder with no entry that "*.csv" lists
  FOLDER_UNLISTABLE = 5,  // a folder the platform refuses to list (error says why)
};

struct folder_report {
  std::string folder;
  int state;       // folder_state
  uint32_t error;  // the system's error code for FOLDER_NOT_FOUND and FOLDER_UNLISTABLE
  unsigned code_page;  // the ANSI code page the names are in
  std::vector<folder_file> files;
  std::vector<folder_skip> skipped;
  std::vector<folder_leg> records;  // the plug-in's library, in its order
  int legs;
  // A listing that broke off part-way: FindNextFileA failed with listing_error (not
  // ERROR_NO_MORE_FILES) after listed_entries entries, the last of them last_listed. The files
  // listed until then are read, as the plug-in reads them; the rest of the folder is unknown.
  bool listing_broke_off;
  uint32_t listing_error;
  int listed_entries;
  std::string last_listed;
};

// Builds the report of folder (a path in the ANSI code page, as the plug-in gets it).
void build_folder_report(const char *folder, folder_report *report);

// Exit code of the program for a report: 0 legs found, 1 none, 2 the folder can't be checked
// (or its listing broke off, so the check is not complete).
int folder_report_exit_code(const folder_report &report);

// The message for a folder that can't be checked (states other than FOLDER_LISTED), or for a
// listed folder without any match file; "" otherwise.
std::string folder_problem(const folder_report &report);

// The message for a listing that broke off (where, and the system's error); "" otherwise.
std::string listing_problem(const folder_report &report);

// Why a file gives no won leg, and what the plug-in reads otherwise in it, from the file's
// reading alone.
std::string file_reason(const folder_file &file, unsigned code_page);
std::vector<std::string> file_warnings(const folder_file &file);
