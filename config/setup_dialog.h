// The setup dialog (resource IDD_SETUP): folder, start score, player and the three options.
// Run modally with the plug-in context as creation parameter; ends with 1 after "Game On",
// 0 after Cancel, Escape, the close box, or when no context was passed.
#pragma once
#include <windows.h>

#include <cstdint>

#include "config/folder_chooser.h"
#include "config/resource.h"
#include "plugin/context.h"

enum { RESOURCE_STRING_SIZE = 256 };

// The platform call the dialog shows its three warnings with, with the shape of the system
// function it stands for; by default that function (a test wraps it to see the style asked
// for).
struct setup_dialog_calls {
  int(WINAPI *message_box)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);  // MessageBoxA
};

// The table in use.
setup_dialog_calls setup_get_dialog_calls();
// Uses calls from now on; null puts the system's function back. A null entry in calls stands
// for the system's function too.
void setup_set_dialog_calls(const setup_dialog_calls *calls);

INT_PTR CALLBACK setup_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Loads string id of the module's string table into the shared 256-byte buffer and returns
// the buffer; empty text when the string is missing. Valid until the next load.
const char *load_resource_string(UINT id);

// Fills list IDC_START_SCORE with the distinct start scores of the library and selects item 0.
void fill_start_score_list(HWND dialog, const plugin_context *ctx);
// Fills list IDC_PLAYER with the distinct names of the records at start_score; selects nothing.
void fill_player_list(HWND dialog, const plugin_context *ctx, int32_t start_score);

// The player list's duplicate test: 1 when list IDC_PLAYER already holds an item whose text
// equals name case-sensitively, found through the list's case-ignoring prefix search.
int32_t player_list_has(HWND dialog, const char *name);

// "Game On": reads the controls into the settings, each value stored the moment it is read,
// and saves the settings when every test passes. Returns 0 when accepted, otherwise the id of
// the message that refuses it (IDS_NO_FOLDER, IDS_NO_START_SCORE, IDS_NO_PLAYER). Shows
// nothing and does not end the dialog.
int32_t game_on_check(HWND dialog);

// Where the dialog goes when centred on its parent: the centre position, each coordinate
// clamped at 0 (no limit at the right or bottom).
void centred_position(const RECT *parent, const RECT *dialog, int32_t *x, int32_t *y);
