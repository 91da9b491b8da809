// The check as Explorer starts it, by a double click and without arguments: it asks for the
// folder in the plug-in's own folder chooser, prints its text, opens its report in the web
// browser and keeps its window open until Enter. Each step that looks at the system is a
// function of its own, so tests try them one at a time.
#pragma once
#include <windows.h>

#include <string>

// 1 when this process is the only one attached to its console: Explorer gave the program a
// console of its own, which closes when the program ends. From a prompt the prompt shares it.
int console_is_own();

// The folder this program's file is in.
std::string check_program_folder();

// The folder that the plug-in beside the program reads: [CSV] path of x7r_ghost.ini in
// folder; "" when there is no such file or key.
std::string plugin_match_folder(const std::string &folder);

// 1 when the plug-in's module (x7r_ghost.x7r) is in folder.
int plugin_is_in(const std::string &folder);

// 1 when a file can be made in folder (and is removed again), so the plug-in can save its
// settings file there.
int folder_is_writable(const std::string &folder);

// Where the report goes: x7r_ghost_report.html in the user's temporary folder.
std::string report_page_path();

// Opens the page in the default web browser. 1 when the shell started it.
int open_in_browser(const std::string &page);

// Reads the standard input up to the end of a line (or of the input).
void wait_for_enter();

// The looks at the system that the run takes from outside: the real ones by default, others
// in tests (a folder that refuses files cannot be made when the tests run with every right).
struct double_click_checks {
  int (*folder_is_writable)(const std::string &folder);
};

// The whole double-click run, for the program in program_dir, with the chooser owned by
// owner. Returns the exit code: that of the folder's check, 2 when no folder was chosen.
int run_double_click(const std::string &program_dir, HWND owner,
                     const double_click_checks &checks = double_click_checks{folder_is_writable});
