// Helpers shared by the unit and integration tests: temporary folders, reading and writing
// files, match files built on the fly, and counting the messages the simulated host received.
#pragma once
#include <string>
#include <vector>

#include "tools/hostsim/host.h"
#include "tools/hostsim/run_program.h"

// A fresh folder under the system's temporary folder, named after tag, this process and a
// counter. Wine reuses process ids, so the folder may be left from an earlier run: callers that
// need it empty clear it (support_clear_folder).
std::string support_temp_folder(const char *tag);
// Deletes the files (not the subfolders) of folder.
void support_clear_folder(const std::string &folder);
// Deletes folder with everything in it, read-only files and subfolders included.
void support_remove_tree(const std::string &folder);
// Copies the file at from into the folder dir (created if needed); returns the new path.
std::string support_copy_file(const std::string &from, const std::string &dir);

// The folder of this test program. The build puts what the tests read beside the programs:
// the fixture files under "fixtures", and the built module and hostsim.exe where a program
// needs them, so no test holds a path of the machine it was built on.
std::string support_exe_folder();
// A fixture file or folder by its path under tests/fixtures ("ghost/tom_ann.csv"), in the copy
// beside this program.
std::string support_fixture(const std::string &relative);
// A file beside this program ("x7r_ghost.x7r", "hostsim.exe").
std::string support_beside_exe(const char *name);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

// One won leg to put in a match file: winner's name and start score.
struct leg {
  std::string name;
  int start_score;
};

// Writes one match file per leg into a fresh, empty folder (the leg's player wins it in one
// round) and returns the folder. An empty name gives a file whose first line names nobody.
std::string write_match_folder(const char *tag, const std::vector<leg> &legs);

// A match file's text: the header naming both players, the empty line, the start-score line,
// then one line per round ("round,score 1,left 1,score 2,left 2" as given) and the leg end.
std::string match_text(const std::string &player1, const std::string &player2, int start_score,
                       const std::vector<std::string> &rounds);

// A program's run as the tools run programs (tools/hostsim/run_program.h): started, its exit
// code and both outputs; waits up to a minute for it to end.
typedef program_outcome support_run;
inline support_run support_run_program(const std::string &command_line, const std::string &input) {
  return run_program(command_line, input);
}

// Messages of one kind in h.messages; window -1 is the host, 0 and 1 the players' windows.
int count_messages(const hostsim &h, int window, unsigned message);
