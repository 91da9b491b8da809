// A driver for modal dialogs in tests and in the demo: it plays the user's part while the
// program's own thread sits in a modal loop (DialogBoxParam, MessageBox, the folder chooser).
//
// Use:
//   ui_run run;
//   ui_run_start(&run, owner, my_script, &my_data);      // on the UI thread, before the dialog
//   INT_PTR r = DialogBoxParamA(..., owner, ...);          // the modal loop runs here
//   EXPECT_TRUE(ui_run_finish(&run)) << run.failure;       // joins the driver thread
//
// my_script(run, arg) runs on a second thread. It finds the dialog with ui_wait_dialog, works its
// controls with the functions below and reports problems with ui_fail. The helpers that wait
// (ui_wait_dialog, ui_wait_message_box, ui_wait_gone, ui_drive_folder_chooser) record a failure
// themselves when their time runs out and then return 0 / null, so a script can simply return.
//
// When the script returns, the driver makes sure the run cannot hang: after a failure it closes
// every visible dialog and message box still open on the UI thread at once; otherwise it waits a while
// for them to close on their own (the script's last click may still be in the queue), and
// closes them, recording a failure, if they do not.
//
// Buttons whose handler opens another modal window (a message box, the folder chooser) must be
// pressed with ui_post_click: a SendMessage from the driver thread would
// wait for a handler that waits for the driver. Everything else may use the synchronous forms.
#pragma once
#include <windows.h>

struct ui_run;
typedef void (*ui_script)(ui_run *run, void *arg);

struct ui_run {
  DWORD ui_thread;  // the thread that runs the modal loops
  HWND owner;       // the window that owns the dialog
  ui_script script;
  void *arg;
  HANDLE thread;
  volatile LONG failed;
  char failure[1024];  // the first failure's text; empty when none
};

// Starts the driver thread for script(run, arg). Call it on the UI thread, which it records.
void ui_run_start(ui_run *run, HWND owner, ui_script script, void *arg);
// Waits for the script to end (pumping this thread's messages meanwhile). 1 when no failure
// was recorded.
int ui_run_finish(ui_run *run);
// Records a failure (the first text is kept; later ones are appended while there is room).
void ui_fail(ui_run *run, const char *format, ...);

// Waits for a visible dialog-class window ("#32770") of the UI thread owned by owner. Returns
// it, or null (and a recorded failure) after timeout_ms.
HWND ui_wait_dialog(ui_run *run, HWND owner, DWORD timeout_ms);
// Waits for a message box owned by owner, copies its text and caption (either may be null),
// closes it with its OK button and waits until it is gone. 1 when one was found and closed.
int ui_wait_message_box(ui_run *run, HWND owner, DWORD timeout_ms, char *text, int text_size,
                        char *caption, int caption_size);
// Waits until window no longer exists. 1 when it went within timeout_ms.
int ui_wait_gone(ui_run *run, HWND window, DWORD timeout_ms);
// 1 when a visible dialog-class window owned by owner exists on the UI thread right now.
int ui_dialog_open(ui_run *run, HWND owner);

// Controls, by dialog and control id. These send synchronously.
int ui_get_text(HWND dialog, int id, char *text, int size);  // length copied
int ui_is_checked(HWND dialog, int id);                      // 1 checked, 0 not
int ui_is_enabled(HWND dialog, int id);
int ui_combo_count(HWND dialog, int id);
int ui_combo_selection(HWND dialog, int id);  // -1 when none
// Text of item index (empty and 0 when there is none); returns the length.
int ui_combo_item(HWND dialog, int id, int index, char *text, int size);
// Selects the item at index and tells the dialog as a user's pick would (WM_COMMAND with
// CBN_SELCHANGE from the list). Returns index, or -1 when there is no such item.
int ui_combo_select_index(HWND dialog, int id, int index);
// The same for the first item whose text equals text exactly (case-sensitive).
int ui_combo_select_text(HWND dialog, int id, const char *text);
// Clicks a button synchronously (BM_CLICK): for check boxes and buttons that open nothing.
void ui_click(HWND dialog, int id);
// Clicks a button through the UI thread's queue (posted BM_CLICK).
void ui_post_click(HWND dialog, int id);
// Posts a key press (WM_KEYDOWN then WM_KEYUP) to window, e.g. VK_ESCAPE to the dialog.
void ui_post_key(HWND window, UINT virtual_key);
// Presses the window's close box (posted WM_SYSCOMMAND SC_CLOSE).
void ui_post_close_box(HWND window);

// Drives an open folder chooser (the shell's SHBrowseForFolder dialog): selects folder (a full
// path) until the chooser's tree shows it, then presses OK. 1 when the selection took and OK
// was pressed. Pass folder null to press Cancel instead.
int ui_drive_folder_chooser(ui_run *run, HWND chooser, const char *folder, DWORD timeout_ms);

// The text of the item the open chooser's tree has selected (its folder's name), once the
// tree is filled; waits up to timeout_ms for the tree. Returns the length, 0 when none.
int ui_chooser_selection(ui_run *run, HWND chooser, char *text, int size, DWORD timeout_ms);

// Presses button_id of dialog, the button that opens the folder chooser, and chooses folder in
// it as ui_drive_folder_chooser does (folder null: Cancel). A chooser whose tree takes no
// selection within a few seconds is cancelled, which changes nothing, and opened again, a
// few times, each time said on stderr. 1 when the folder was chosen (or Cancel pressed).
int ui_choose_folder(ui_run *run, HWND dialog, int button_id, const char *folder,
                     DWORD timeout_ms);

// Closes every visible dialog-class window of the UI thread (hidden ones, such as a modeless
// dialog a test keeps, cannot hold a modal loop and are left alone), innermost first (Cancel,
// then WM_CLOSE, then OK), until none is left or timeout_ms has passed. Returns how many were
// found.
int ui_close_all(ui_run *run, DWORD timeout_ms);

// A plain visible top-level window to own dialogs in tests, at the given screen rectangle.
HWND ui_create_owner(int x, int y, int width, int height);
