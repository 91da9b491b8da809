// Match files that an editor saved as UTF-8 (Notepad's default on Windows 10 and 11, with or
// without a byte-order mark). The plug-in reads every byte in the system's code page, as the
// host does, so a name that is not plain ASCII comes out garbled in the dialog and the host;
// the check says so, with the name as they will show it.
#pragma once
#include <string>
#include <vector>

// 1 when text holds at least one byte above 0x7F and reads as well-formed UTF-8 (shortest
// forms, no surrogates), which text in a code page all but never does.
int looks_like_utf8(const std::string &text);

// The warnings for the players' names of one file (as the plug-in took them, in the order of
// its legs), each name once: "line 1: ..." for each name that looks like UTF-8.
std::vector<std::string> utf8_name_warnings(const std::vector<std::string> &names);
