// Shared by the setup-dialog tests: a settings file in a fresh folder, and a small script
// language that drives the real dialog as a user would (match folders: tests/support).
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "config/setup_dialog.h"
#include "plugin/context.h"
#include "support/support.h"
#include "tools/ui_driver/ui_driver.h"

// Every setting at its default, the instance set to this program (its resources hold the
// dialog) and the settings file at <fresh folder>\x7r_ghost.ini, which does not exist yet.
void reset_settings_for_test(const char *tag);

// The texts of combo box id's items, in list order.
std::vector<std::string> combo_items(HWND dialog, int id);

// What the driver saw in the dialog at one moment.
struct dialog_view {
  std::string folder;
  std::vector<std::string> scores;  // items in list order
  std::vector<std::string> players;
  std::string score_text;   // selected item's text, empty when none
  std::string player_text;
  int score_selection;
  int player_selection;
  bool random, hidden, hidden_enabled, first;
  RECT rect;
};

enum step_kind {
  STEP_LOOK,            // take a dialog_view
  STEP_PICK_SCORE,      // choose the start-score item with text
  STEP_PICK_PLAYER,     // choose the player item with text
  STEP_CLICK,           // click button id (check boxes)
  STEP_REFUSED,         // press "Game On", expect a message box; its text and caption kept
  STEP_GAME_ON,         // press "Game On", expect the dialog to end
  STEP_CANCEL,          // press "Cancel"
  STEP_ESCAPE,          // press the Escape key
  STEP_CLOSE_BOX,       // press the close box
  STEP_BROWSE,          // press "Browse...", choose folder text in the chooser
  STEP_BROWSE_CANCEL,   // press "Browse...", cancel the chooser
};

struct step {
  step_kind kind;
  std::string text;
  int id;
};

struct dialog_script {
  std::vector<step> steps;
  // Filled by the run.
  std::vector<dialog_view> views;
  std::vector<std::string> messages;
  std::vector<std::string> captions;
  // Per refusal: the icon the message box shows (its icon control's STM_GETICON, null when it
  // has none) and the ids of its visible buttons, in child order.
  std::vector<HICON> icons;
  std::vector<std::vector<int>> buttons;
  bool open_after_refusal;  // the dialog was still open after every refusal
};

// Runs the setup dialog modally, owned by owner, with ctx, while script plays its steps.
// Returns the dialog's result; *driver_ok tells whether the driver saw what it expected.
INT_PTR run_setup_dialog(HWND owner, plugin_context *ctx, dialog_script *script, bool *driver_ok,
                         std::string *failure);
