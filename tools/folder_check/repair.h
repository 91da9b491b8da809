// The mending of one match file: the bytes of a file that gives no legs (or whose players'
// names the host would show garbled) in, the bytes of a copy the plug-in reads out, with what
// was changed on the way. Only what an editor or a spreadsheet did and can be undone without
// guessing is mended; anything else leaves the file as it is and says why. No platform call is
// made here: the system's code page comes in as a table, so the mend builds natively too (the
// fuzz target links it on its own).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The characters of the code page the copy is written in (the system's ANSI code page).
struct repair_code_page {
  unsigned number;  // its number (932, 1252, ...), for the texts
  // Puts the code page's bytes for one Unicode character into out (room for 4 bytes) and gives
  // how many; 0 when the code page has no such character (no look-alike is taken instead).
  int (*encode)(void *user, uint32_t code_point, char *out);
  void *user;
};

// The kinds of mend, in the order they are made.
enum repair_mend {
  REPAIR_MEND_UTF16LE = 0,    // UTF-16, little-endian, converted to the code page
  REPAIR_MEND_UTF16BE,        // UTF-16, big-endian, converted to the code page
  REPAIR_MEND_UTF8,           // UTF-8, converted to the code page
  REPAIR_MEND_SEMICOLONS,     // ";" between fields made a plain comma
  REPAIR_MEND_TABS,           // tabs between fields made plain commas
  REPAIR_MEND_COMMA_SPACE,    // spaces after the commas between fields removed
  REPAIR_MEND_QUOTES,         // double quotes around fields removed
  REPAIR_MEND_BLANK_LINE,     // spaces or tabs alone on the empty line after the header removed
  REPAIR_MEND_SPACE_BEFORE_D, // spaces or tabs before a leg end's D removed
  REPAIR_MEND_LOWER_D,        // a lower-case d leg end made D
  REPAIR_MEND_LINE_ENDS_LF,   // lines ending in LF alone made to end in CR LF
  REPAIR_MEND_LINE_ENDS_CR,   // lines ending in CR alone made to end in CR LF
  REPAIR_MEND_COUNT
};

// One kind of mend that was made: on how many lines, and the first of them (line numbers of the
// original, counted as the reader counts them). The conversions of a whole text have lines 0.
struct repair_change {
  int mend;  // repair_mend
  int first_line;
  int lines;
};

enum repair_outcome {
  REPAIR_NOT_NEEDED = 0,     // the file gives legs with names the host shows as written: left
  REPAIR_MENDED,             // text is a copy that gives legs
  REPAIR_STILL_NO_LEGS,      // text is the mended copy, and it gives no legs either
  REPAIR_NOTHING_TO_MEND,    // no legs, and nothing that can be mended is in the file
  REPAIR_UNMAPPABLE,         // a character the code page has not: line, code_point
  REPAIR_BROKEN_ENCODING,    // UTF-16 cut in the middle of a character, a lone surrogate or a
                             // NUL character: line
  REPAIR_QUOTED_FIELD,       // a field in quotes holds a comma or a quote: line
  REPAIR_COMMA_IN_FIELD,     // a file separated by ";" or tabs has a comma in a field: line
  REPAIR_AMBIGUOUS,          // the text reads as UTF-8 both before and after the conversion, or
                             // a second mend would change the copy again: which is meant is
                             // not certain, so nothing is written
};

struct repair_result {
  int outcome;                         // repair_outcome
  std::string text;                    // the copy (REPAIR_MENDED, REPAIR_STILL_NO_LEGS)
  std::vector<repair_change> changes;  // what was changed, in the order of repair_mend
  int legs_before;                     // won legs the reader takes from the original
  int legs_after;                      // and from text
  int line;                            // where a refusal was met
  uint32_t code_point;                 // REPAIR_UNMAPPABLE: the character
};

// Mends size bytes of one match file. Nothing past bytes + size is read.
void repair_match_text(const char *bytes, size_t size, const repair_code_page &code_page,
                       repair_result *result);

// Won legs the plug-in's reader takes from size bytes of text.
int repair_count_legs(const char *bytes, size_t size);
