// The command lines of hostsim demo and hostsim soak: every option and value checked, nothing
// replaced silently. Both read their options with one parser, and every number with one rule
// and one error text ("--legs takes a whole number from 1 to 1000000, not "x"").
#pragma once
#include <cstdint>
#include <string>

struct demo_options {
  std::string module;  // empty: x7r_ghost.x7r beside hostsim.exe
  std::string folder;  // empty: the "matches" folder beside the module
  std::string player;
  int start;           // 0: the dialog's own choice
  bool random, hidden, first;
  int legs;
  int32_t mode;
  uint32_t seed;
  bool seed_given;     // --seed: the module's clock is answered from the seed too
  int skill;
  bool interactive;    // the person uses the dialog and types the scores
  bool type_scores;    // the dialog is filled in by hostsim, the scores typed
  bool screenshot_pause;
  bool alternate;
};

struct soak_options {
  std::string module;  // empty: x7r_ghost.x7r beside hostsim.exe
  std::string folder;  // empty: the "samples" folder beside hostsim.exe
  int cycles;
  int warm_up;         // the default for the number of cycles unless --warm-up is given
  uint32_t seed;
  bool each;           // print the figures after every release
};

// Reads a whole decimal number from low to high (a leading minus only when low is below 0),
// nothing before or after it. False with *error "OPTION takes a whole number from LOW to HIGH,
// not "TEXT"" otherwise.
bool number_option(const char *option, const char *text, long long low, long long high,
                   long long *out, std::string *error);

// Read argv[first..argc-1] into *o. True when every argument was understood; otherwise *error
// says which argument is wrong and why, and begins with "unknown option" for an option that
// the command does not have.
bool demo_parse(int argc, char **argv, int first, demo_options *o, std::string *error);
bool soak_parse(int argc, char **argv, int first, soak_options *o, std::string *error);
