// The texts of the folder check's repair, in every language the check speaks. Each text is a
// printf format in UTF-8 whose arguments come in the same order in every language.
#pragma once
#include "tools/report/text_language.h"

enum repair_text_id {
  // What was mended, one per repair_mend, in its order.
  RT_MEND_UTF16LE = 0,
  RT_MEND_UTF16BE,
  RT_MEND_UTF8,
  RT_MEND_SEMICOLONS,
  RT_MEND_TABS,
  RT_MEND_COMMA_SPACE,
  RT_MEND_QUOTES,
  RT_MEND_BLANK_LINE,
  RT_MEND_SPACE_BEFORE_D,
  RT_MEND_LOWER_D,
  RT_MEND_LINE_ENDS_LF,
  RT_MEND_LINE_ENDS_CR,
  // Where: one line, or several from a first one.
  RT_ON_LINE,   // %d
  RT_ON_LINES,  // %d lines, from line %d
  // What became of a file.
  RT_KEPT,               // %s: the copy's path
  RT_LEGS,               // %d before, %d after
  RT_LEGS_NONE,          // %d before
  RT_NOT_KEPT,
  RT_STILL_NO_LEGS,
  RT_NOTHING,            // %s: the check's reason
  RT_UNREADABLE,         // %s: the check's reason
  RT_READ_FAILED,        // %lu: system error
  RT_EXISTS,             // %s: the path
  RT_WRITE_FAILED,       // %s: the path, %lu: system error
  RT_UNMAPPABLE,         // %d line, %04lX code point, %u code page
  RT_BROKEN_ENCODING,    // %d line
  RT_QUOTED_FIELD,       // %d line
  RT_COMMA_IN_FIELD,     // %d line
  RT_AMBIGUOUS,
  RT_CHANGED_MEANWHILE,
  // The run.
  RT_HEAD,               // %s match folder, %s repair folder
  RT_WRITTEN,            // %d copies, %s repair folder
  RT_NOT_MENDED,         // %d files
  RT_ALREADY_GOOD,       // %d files
  RT_NEXT_STEP,          // %s repair folder, %s match folder
  RT_NOTHING_WRITTEN,
  RT_ALL_GOOD,
  // Why the repair can't start.
  RT_INSIDE_FOLDER,      // %s repair folder, %s match folder
  RT_OUT_IS_FILE,        // %s
  RT_OUT_NOT_MADE,       // %s, %lu
  RT_OUT_DENIED,         // %s
  RT_OUT_NO_PARENT,      // %s
  RT_OUT_TOO_LONG,       // %s
  // The command line's errors.
  RT_ERR_NEEDS_FOLDER,
  RT_ERR_FORCE_ALONE,
  RT_ERR_LIST_AND_REPAIR,
  // The page and the double-clicked flow.
  RT_PAGE_HEADING,
  RT_PAGE_INTRO,         // %s repair folder
  RT_PAGE_FILE,
  RT_PAGE_CHANGES,
  RT_PAGE_LEGS,
  RT_OFFER_ONE,          // %d (1) file, %s repair folder
  RT_OFFER,              // %d files, %s repair folder
  RT_COUNT
};

// The text in language; English where a language has none.
const char *repair_text(int id, text_language language);
