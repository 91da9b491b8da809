// Folders and files for the folder check's tests: fresh folders under %TEMP% removed at the
// end, files written byte for byte, the fixtures copied beside the test program, and a run of
// the built program with its output and exit code.
#pragma once
#include <string>
#include <vector>

// A fresh, empty folder under %TEMP%; every folder made is removed with its contents when
// remove_temp_folders() runs (the fixture's TearDown).
std::string make_temp_folder(const std::string &leaf);
void remove_temp_folders();

void write_bytes(const std::string &path, const std::string &bytes);
// The bytes of a file; empty when it can't be read.
std::string read_all(const std::string &path);

// The folder the test program runs from.
std::string program_folder();

// The check's fixture files, copied beside the test program at build time.
std::string fixture_folder();

struct program_run {
  int exit_code;
  std::string out;  // what the program wrote to its standard output
  std::string err;  // and to its standard error
};

// Runs x7r_ghost_check.exe (beside the test program) with the given arguments; each argument
// is quoted.
program_run run_check_program(const std::vector<std::string> &args);

// The .csv entries that the platform lists for "<folder>\*.csv", files only, whose long names
// end in ".csv", in listing order.
std::vector<std::string> listed_csv_files(const std::string &folder);
