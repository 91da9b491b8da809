// Running a program and reading what it writes: the demo's run of the folder check and the
// tests' runs of hostsim.exe and the check go through this one function.
#pragma once
#include <windows.h>

#include <string>

// What a program run by run_program did.
struct program_outcome {
  bool started;     // the program could be started
  bool ended;       // and ended within the wait
  DWORD code;       // its exit code (when it ended)
  std::string out;  // what it wrote to its standard output
  std::string err;  // and to its standard error
};

// Runs command_line (the program's quoted path and its arguments) with input on its standard
// input, then end of input; reads both its outputs to their end and waits up to wait_ms for it
// to end. creation_flags go to CreateProcessA (CREATE_NO_WINDOW: a console program run from a
// program without a console of its own gets none either, and nothing of it outlives the run).
program_outcome run_program(const std::string &command_line, const std::string &input,
                            DWORD wait_ms = 60000, DWORD creation_flags = 0);
