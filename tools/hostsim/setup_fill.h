// The plug-in's setup dialog filled in from a choice, as a person would fill it in, and the
// settings file the plug-in reads the dialog's first values from. The one file of hostsim that
// knows the dialog's controls by their ids: the demo, the soak and the tests' helpers fill the
// dialog through it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hostsim/host.h"
#include "tools/ui_driver/ui_driver.h"

// What the settings file beside the module holds: the match folder and the dialog's options.
struct setup_settings {
  std::string folder;
  int start_score;
  std::string name;
  bool random, hidden;
  bool ghost_first;  // "Ghost is First" (written as the ghost's slot index: first=0)
};

// The settings the plug-in starts from when none are written: start score 501, no name, no box
// ticked; the folder as given.
setup_settings setup_default_settings(const std::string &folder);

// Writes the settings file at path. False when it cannot be written whole.
bool setup_write_settings(const std::string &path, const setup_settings &s);

// What the person does in the dialog. A list is left as the dialog opened it unless a text or a
// pick is given; boxes: -1 leaves the box, 0 clears it, 1 ticks it.
struct setup_choice {
  // Folders chosen in turn with Browse as soon as the dialog has opened (the soak goes to
  // another folder and back); empty: Browse is not pressed.
  std::vector<std::string> browse_to;
  // Before the choices, "Game On" with "Player is Random" cleared and no player selected, which
  // the dialog must refuse with a message, the dialog staying open.
  bool refuse_first;
  bool cancel;                // press Cancel instead of "Game On"
  std::string start_score;    // the item with this text
  std::string player;         // the item with this text, else the first equal ignoring case
  int64_t start_pick;         // -1: none; else the item at this modulo the number listed
  int64_t player_pick;        // likewise (nothing listed: no player chosen)
  bool first_start_when_none;   // no start score selected on opening: take the first listed
  bool first_player_when_none;  // likewise for the player
  int random, hidden, ghost_first;
  // Called with the dialog filled in, just before "Game On" (a screenshot's pause, say).
  void (*before_game_on)(void *user, HWND dialog);
  void *user;

  // What the dialog showed and what was chosen, filled in by the drive.
  std::string shown_folder;  // as the dialog opened
  std::string refusal;       // the message of the refused "Game On"
  int shown_start_scores;
  std::string chosen_start;   // the start score's text at "Game On"
  std::string chosen_player;  // the player's text at "Game On"; empty when none was selected
  bool took_first_start;      // first_start_when_none took the first listed
};

// A choice that changes nothing and presses "Game On".
setup_choice setup_choice_none();

// Sends the setup event on h while a second thread fills in the dialog from choice. Returns the
// event's result; *failure says what could not be done as chosen (empty when all went as
// chosen): a text or pick the lists do not hold (with what they hold), no dialog, or a "Game On"
// the dialog refused (with its message) or did not close on.
int32_t setup_run(hostsim *h, setup_choice *choice, std::string *failure);
