// The repair as the double-clicked check offers it: when the chosen folder has files the
// repair would mend, the user is asked whether to write repaired copies into a new folder
// beside the report page; on yes the copies are written and the text of the repair printed,
// and the page gets its section of them.
#pragma once
#include <string>

#include "tools/folder_check/folder_report.h"
#include "tools/report/report_repairs.h"
#include "tools/report/text_language.h"

// 1 when an answer line means yes: "y" or "yes", in any case, blanks around it allowed.
int repair_answer_is_yes(const std::string &line);

// Offers the repair of report's folder beside page (see above), reading the answer from the
// standard input. Returns 1 when copies were kept; section then lists them.
int offer_repair(const folder_report &report, const std::string &page, text_language language,
                 report_repairs *section);
