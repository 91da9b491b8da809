// The repair of a folder as text for its user (UTF-8, in the user's language): per file what
// was mended and its won legs before and after, or why it was not; then the totals and the
// next step. write_text takes ANSI: utf8_as_ansi converts.
#pragma once
#include <string>
#include <vector>

#include "tools/folder_check/repair_folder.h"
#include "tools/report/report_repairs.h"
#include "tools/report/text_language.h"

// What was mended in one file: one text per change, in the order they were made; and all of
// them in one text, "; " between them.
std::vector<std::string> repair_change_lines(const repair_file &file, unsigned code_page,
                                             text_language language);
std::string repair_changes_text(const repair_file &file, unsigned code_page,
                                text_language language);

// Why a file was not mended or not kept; "" for a kept copy.
std::string repair_outcome_text(const repair_file &file, const repair_run &run,
                                text_language language);

// The whole run, or why it could not start.
std::string format_repair_run(const repair_run &run, text_language language);

// The message of a run that could not start (states other than REPAIR_RUN_DONE), "" otherwise.
std::string repair_run_problem(const repair_run &run, text_language language);

// The report page's section of the run: a row for every kept copy, with what was changed.
void repair_page_section(const repair_run &run, text_language language, report_repairs *section);

// A text of the table filled in as printf fills a format.
std::string repair_format(const char *fmt, ...);

// Text in the system's ANSI code page from UTF-8 (a character the code page has not shows
// as "?"), and the other way.
std::string utf8_as_ansi(const std::string &utf8);
std::string ansi_as_utf8(const std::string &ansi);
