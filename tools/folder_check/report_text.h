// The folder check's report as text for a user, the short listing for programs, and the
// writing of either to the standard output in a form the console shows correctly.
#pragma once
#include <cstdint>
#include <string>

#include "tools/folder_check/folder_report.h"

// Columns that text in code page code_page takes on a console: East Asian wide and full-width
// characters take two, combining marks none, everything else one.
int display_width(const std::string &text, unsigned code_page);

// text followed by spaces up to width columns.
std::string pad_to_width(const std::string &text, int width, unsigned code_page);

// The whole report: every file with its legs or the reason it gives none, its warnings, the
// entries not read, the totals, then the players and start scores.
std::string format_folder_report(const folder_report &report);

// One line per file the plug-in reads, in its order: "<won legs>\t<file name>\n".
std::string format_folder_list(const folder_report &report);

// Writes ANSI text to the standard output (stream 1) or error (2). A console whose code page
// differs from the ANSI one gets the text converted through UTF-16 (WriteConsoleW), so names
// show as they are meant; a file or a pipe gets the ANSI bytes as they are, through the report
// writer's file-call table. 1 when every character was written.
int32_t write_text(int stream, const std::string &text);
