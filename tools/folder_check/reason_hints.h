// What the check saw when a reason is true but leaves the user guessing: the reader's report
// says there is no empty line, no leg-end line, no round line or no marked score; the file's
// text often shows why at one line (spaces alone where the empty line should be, a space before
// the D, every field in double quotes as a spreadsheet exports them, a -0 that marks nothing).
#pragma once
#include <string>

#include "records/match_parser.h"

// The hint for text (the file's bytes) whose reading gave report; "" when none applies. Each
// hint names its line; the reason it adds to is the one the reader's report leads to.
std::string reason_hint(const std::string &text, const match_report &report);

// The bytes of the file at path, up to limit bytes; "" when it can't be read.
std::string read_file_head(const std::string &path, size_t limit);
