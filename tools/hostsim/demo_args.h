// The demo's command line: every option and value checked, nothing replaced silently.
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

// Reads argv[first..argc-1] into *o. Returns true when every argument was understood; otherwise
// *error says which argument is wrong and why.
bool demo_parse(int argc, char **argv, int first, demo_options *o, std::string *error);
