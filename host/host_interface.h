// The scoring host's side of the contract: the window messages the plug-in exchanges with the
// host and the byte layout of the host's records. Offsets and message numbers are fixed by the
// host; the plug-in reads and writes only the fields named here. Player index p is 0 for the
// host's first player and 1 for the second.
#pragma once
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Messages to the host window (the window handle passed with every event).
// ---------------------------------------------------------------------------------------------

// HOST_GET_GAME_SETUP: sent.
//   wParam  0
//   lParam  0
//   result  address of the game set-up record of the next game.
enum : unsigned { HOST_GET_GAME_SETUP = 0x81FE };

// HOST_GET_MODE: sent.
//   wParam  0
//   lParam  0
//   result  address of the mode record.
enum : unsigned { HOST_GET_MODE = 0x81FF };

// HOST_GET_TURN: sent.
//   wParam  address of an int32 that receives the player index whose turn it is
//   lParam  address of an int32 that receives the round index of that turn, counted from 0
//   result  ignored. The host fills both values before it returns.
enum : unsigned { HOST_GET_TURN = 0x8203 };

// HOST_GET_HANDLES: sent.
//   wParam  0
//   lParam  0
//   result  address of the handle table.
enum : unsigned { HOST_GET_HANDLES = 0x8204 };

// HOST_START_GAME: sent.
//   wParam  0
//   lParam  0
//   result  ignored. The host begins a game from the game set-up record; that game's game-start
//           event may arrive while this send is still in progress.
enum : unsigned { HOST_START_GAME = 0x8213 };

// HOST_ENTER_SCORE: posted.
//   wParam  the ghost's score for the turn in progress: a signed 16-bit score widened with its
//           sign to 32 bits; negative for the marked score that wins the leg
//   lParam  0
//   result  none (posted).
enum : unsigned { HOST_ENTER_SCORE = 0x8214 };

// ---------------------------------------------------------------------------------------------
// Messages to a player window (handle table entry of player p). Together they make a name
// refresh, sent after the new name stands in the game record.
// ---------------------------------------------------------------------------------------------

// PLAYER_NAME_CHANGED: sent first.   wParam 0, lParam 0, result ignored.
enum : unsigned { PLAYER_NAME_CHANGED = 0x812D };
// PLAYER_REDRAW: sent second.        wParam 0, lParam 0, result ignored.
enum : unsigned { PLAYER_REDRAW = 0x812C };

// ---------------------------------------------------------------------------------------------
// Event codes passed to the event entry. Compared for equality only.
// ---------------------------------------------------------------------------------------------
enum : int32_t {
  EVENT_RELEASE = 2,
  EVENT_SETUP = 4,
  EVENT_GAME_START = 8,
  EVENT_LEG_START = 32,
  EVENT_TURN = 128,
  EVENT_STATUS = 1024,
};

enum : int32_t { RESULT_NO = 1, RESULT_YES = 2 };

// ---------------------------------------------------------------------------------------------
// Record layouts (byte offsets). Addresses stored in records are 32 bits wide.
// ---------------------------------------------------------------------------------------------

// Plug-in record, passed with every event. The plug-in touches bytes 260 to 271 only.
enum : uint32_t {
  PLUGIN_REC_CONTEXT = 260,      // address of the plug-in context, null until setup
  PLUGIN_REC_FROM_SETUP = 264,   // int32 started-from-setup flag
  PLUGIN_REC_GAME = 268,         // address of the game record
  PLUGIN_REC_MIN_SIZE = 272,
};

// Game record: the game in progress.
enum : uint32_t {
  GAME_REC_TURN_INDEX = 16,        // int32 index of the current turn-state entry
  GAME_REC_PLAYER_NAME = 56,       // text, + 308·p; the plug-in writes at most 63 chars + NUL
  GAME_REC_CONTROLLED = 344,       // int32 controlled-player word, + 308·p
  GAME_REC_INPUT = 348,            // int32 input word, + 308·p
  GAME_REC_PLAYER_STRIDE = 308,
  GAME_REC_TURN_LIST = 672,        // address of the turn-state list
  GAME_REC_MIN_SIZE = 676,
  GAME_REC_NAME_SIZE = 64,
};

// Turn-state entry, 148 bytes each in the turn-state list.
enum : uint32_t {
  TURN_ENTRY_ROUND = 4,   // int32 round index of the turn in progress
  TURN_ENTRY_PLAYER = 8,  // int32 player index of the turn in progress
  TURN_ENTRY_SIZE = 148,
};

// Game set-up record: result of HOST_GET_GAME_SETUP.
enum : uint32_t {
  SETUP_REC_NAME = 352,         // char[64], + 64·p
  SETUP_REC_NAME_SIZE = 64,
  SETUP_REC_START_SCORE = 480,  // int32, + 4·p
  SETUP_REC_CLEARED = 488,      // int32, + 4·p, set to 0 by the plug-in
  SETUP_REC_MIN_SIZE = 496,
};

// Handle table: result of HOST_GET_HANDLES.
enum : uint32_t {
  HANDLES_PLAYER_WINDOW = 16,  // window handle, + 4·p
  HANDLES_MIN_SIZE = 24,
};

// Mode record: result of HOST_GET_MODE.
enum : uint32_t {
  MODE_REC_MODE = 12,  // int32 mode word; only the value 1 is told apart
  MODE_REC_MIN_SIZE = 16,
};

// Info block: filled by get_plugin_info.
enum : uint32_t {
  INFO_CAPTION = 4,      // char[256]
  INFO_NAME = 260,       // char[256]
  INFO_THIRD = 516,      // text, written empty
  INFO_TEXT_SIZE = 256,
  INFO_MIN_SIZE = 517,
};

static_assert(PLUGIN_REC_GAME + 4 == PLUGIN_REC_MIN_SIZE, "plug-in record fields end at 272");
static_assert(GAME_REC_PLAYER_NAME + GAME_REC_PLAYER_STRIDE + GAME_REC_NAME_SIZE <=
                  GAME_REC_CONTROLLED + GAME_REC_PLAYER_STRIDE,
              "player 1's name stays clear of player 1's controlled-player word");
static_assert(GAME_REC_PLAYER_NAME + GAME_REC_NAME_SIZE <= GAME_REC_CONTROLLED,
              "player 0's name stays clear of player 0's controlled-player word");
static_assert(GAME_REC_INPUT + GAME_REC_PLAYER_STRIDE + 4 <= GAME_REC_TURN_LIST,
              "player 1's input word lies before the turn-state list address");
static_assert(TURN_ENTRY_PLAYER + 4 <= TURN_ENTRY_SIZE, "turn-state fields fit an entry");
static_assert(SETUP_REC_NAME + 2 * SETUP_REC_NAME_SIZE == SETUP_REC_START_SCORE,
              "the two set-up names are followed by the start scores");
static_assert(SETUP_REC_CLEARED + 8 == SETUP_REC_MIN_SIZE, "set-up record fields end at 496");
static_assert(INFO_CAPTION + INFO_TEXT_SIZE == INFO_NAME && INFO_NAME + INFO_TEXT_SIZE == INFO_THIRD,
              "info block texts are 256 bytes each");

// ---------------------------------------------------------------------------------------------
// Field access. Records are raw host memory; fields are read and written unaligned-safe.
// ---------------------------------------------------------------------------------------------
inline int32_t host_i32(const void *record, uint32_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const unsigned char *>(record) + offset, sizeof v);
  return v;
}
inline void host_set_i32(void *record, uint32_t offset, int32_t value) {
  std::memcpy(static_cast<unsigned char *>(record) + offset, &value, sizeof value);
}
// Addresses in host records are 32 bits wide: the host and the plug-in are 32-bit programs.
inline void *host_ptr(const void *record, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const unsigned char *>(record) + offset, sizeof v);
  return reinterpret_cast<void *>(static_cast<uintptr_t>(v));
}
inline void host_set_ptr(void *record, uint32_t offset, const void *value) {
  uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
  std::memcpy(static_cast<unsigned char *>(record) + offset, &v, sizeof v);
}
inline char *host_text(void *record, uint32_t offset) {
  return static_cast<char *>(record) + offset;
}
inline uint32_t game_player_offset(uint32_t base, int p) {
  return base + GAME_REC_PLAYER_STRIDE * static_cast<uint32_t>(p);
}
