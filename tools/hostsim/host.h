// A simulated scoring host. It loads the real plug-in module and plays the host's side of the
// contract: the host window and its answers to the plug-in's messages, two player windows,
// and the host's records laid out at their fixed offsets.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_interface.h"
#include "host/plugin_exports.h"

enum { HOSTSIM_TURN_ENTRIES = 512 };

// One message that reached one of the host's windows.
struct hostsim_message {
  int window;  // -1: host window; 0 or 1: that player's window
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::string player_name;  // name in the game record when a name refresh arrived
  bool from_setup_flag;     // started-from-setup flag of the plug-in record when it arrived
};

struct hostsim {
  HMODULE module;
  get_plugin_info_fn get_plugin_info;
  x7r_ghost_initialize_fn initialize;
  x7r_ghost_fn event;

  HWND host_window;
  HWND player_windows[2];

  // The host's records, each as large as the fields the plug-in may use.
  alignas(8) unsigned char plugin_record[PLUGIN_REC_MIN_SIZE];
  alignas(8) unsigned char game_record[GAME_REC_MIN_SIZE];
  alignas(8) unsigned char turn_states[HOSTSIM_TURN_ENTRIES * TURN_ENTRY_SIZE];
  alignas(8) unsigned char game_setup[SETUP_REC_MIN_SIZE];
  alignas(8) unsigned char handle_table[HANDLES_MIN_SIZE];
  alignas(8) unsigned char mode_record[MODE_REC_MIN_SIZE];

  // What the host answers to HOST_GET_TURN: whose turn it is and its round index.
  int32_t turn_player;
  int32_t turn_round;

  // HOST_START_GAME starts a game: the game-start event runs inside the send (parameter 0).
  bool start_game_inside_send;
  int32_t start_game_result;
  int start_game_count;
  // When set, HOST_START_GAME first copies the set-up record's player names into the game
  // record, as the host does when it begins a game from its set-up.
  bool copy_setup_names;

  std::vector<hostsim_message> messages;  // everything the windows received, in order
  // wParam of each HOST_ENTER_SCORE, as a signed 32-bit value
  std::vector<int32_t> posted_scores;
};

// Loads the module from path, resolves the three exports and builds the windows and records.
// Returns false (with the reason in error) when the module or an export is missing.
bool hostsim_open(hostsim *h, const char *module_path, std::string *error);
// The same host around entry points linked into the calling program (unit tests): no module
// is loaded and hostsim_close frees none.
bool hostsim_open_linked(hostsim *h, get_plugin_info_fn info, x7r_ghost_initialize_fn init,
                         x7r_ghost_fn event, std::string *error);
void hostsim_close(hostsim *h);

// Calls the event entry as the host does.
int32_t hostsim_event(hostsim *h, int32_t code, int32_t param = 0);

// Sets the turn in progress: the host's HOST_GET_TURN answer and the current turn-state entry.
void hostsim_set_turn(hostsim *h, int32_t player, int32_t round);

// Dispatches every queued message of this thread (posted scores among them).
void hostsim_pump();

// Answers the loaded module's GetTickCount from seed instead of the real clock: the module's
// import of it is pointed at a counter that starts from the seed and steps 16 ms a call, so
// everything the module draws from the clock repeats with the seed. Only the module's own
// import is changed; the host program keeps the real clock. False when the module does not
// import GetTickCount or no module is loaded.
bool hostsim_seed_clock(hostsim *h, uint32_t seed);

// Record access, for tests and the driver.
void *hostsim_context(const hostsim *h);
int32_t hostsim_controlled(const hostsim *h, int player);
const char *hostsim_player_name(const hostsim *h, int player);
const char *hostsim_setup_name(const hostsim *h, int player);
int32_t hostsim_setup_start_score(const hostsim *h, int player);
void hostsim_set_mode(hostsim *h, int32_t mode);
