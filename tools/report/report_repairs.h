// The repaired copies a run of the folder check wrote, as its report page shows them: one row
// per mended file with what was changed and the won legs before and after. The texts are
// UTF-8 and already in the page's language (the check's repair texts give them).
#pragma once
#include <string>
#include <vector>

struct report_repair_row {
  std::string file;                  // the file's name
  std::vector<std::string> changes;  // one text per kind of change
  int legs_before;
  int legs_after;  // as the copy read back gave them
};

struct report_repairs {
  std::string heading;  // the section's heading
  std::string intro;    // where the copies are and what to do with them
  std::string file_head, changes_head, legs_head;  // the table's column heads
  std::vector<report_repair_row> rows;  // none: the page has no such section
};

// Appends the section (a heading, a paragraph and a table) to out; nothing when there are no
// rows.
void append_repairs_html(const report_repairs &repairs, std::string *out);
