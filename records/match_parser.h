// The match-file parser: a pure function over the bytes of one match file. It knows nothing of
// files, heaps or the record library; every won leg goes to a sink. It uses no platform header,
// so it builds natively as well (the fuzz target links it on its own).
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/match_number.h"
#include "records/match_record.h"

// Receives a copy of the winner's column record at each leg end that has a winner. The record
// is only valid during the call.
typedef void (*match_sink_fn)(void *user, const match_record *record);

// Wide encodings recognised by their byte-order mark or by the pattern of their NUL bytes.
enum match_encoding {
  MATCH_ENCODING_BYTES = 0,  // 8-bit text, as the reader expects
  MATCH_ENCODING_UTF16LE = 1,
  MATCH_ENCODING_UTF16BE = 2,
  MATCH_ENCODING_UTF32LE = 3,
  MATCH_ENCODING_UTF32BE = 4,
};

// Line-end kinds seen in the text, as flags.
enum { MATCH_ENDS_CRLF = 1, MATCH_ENDS_LF = 2, MATCH_ENDS_CR = 4 };

// Where the reading stopped.
enum match_stop {
  MATCH_STOP_END = 0,          // the body was read to the end of the text
  MATCH_STOP_NO_BLANK_LINE,    // the text ended before any CR LF CR LF
  MATCH_STOP_NUL_IN_HEADER,    // a NUL came before any CR LF CR LF
  MATCH_STOP_NUL_IN_BODY,      // a NUL at the start of a body line ended the body
};

// What the parser saw while it read, for telling a user why a file gives the legs it gives.
// Line numbers count from 1; a CR LF pair, a lone CR and a lone LF each end one line. A line
// number of 0 means "none seen". Filling it changes nothing in what the sink receives.
struct match_report {
  int32_t result;       // what parse_match_text returned
  uint32_t size;        // bytes looked at (the text's size, cut to 32 bits)
  int32_t encoding;     // match_encoding
  int32_t has_bom;      // 1 when a byte-order mark starts the text
  int32_t line_ends;    // MATCH_ENDS_* flags over the whole text
  int32_t stop;         // match_stop
  uint32_t nul_offset;  // offset of the NUL that stopped the reading (stop NUL_*)
  int32_t nul_line;     // its line
  int32_t text_after_nul;  // 1 when anything but CR, LF and NUL follows that NUL

  // The header's first line.
  int32_t first_line_has_comma;
  int32_t name_present[2];  // a name field was read for player 1 / player 2
  int32_t name_empty[2];    // the name kept is empty (not read, or read empty)
  int32_t name_quoted[2];   // the name field began with a double quote
  int32_t name_cut[2];      // the name was longer than MATCH_NAME_SIZE - 1 bytes
  int32_t blank_line;       // line number of the empty line that ends the header
  int32_t body_line;        // line number of the body's first line

  // The body, by the kinds of line.
  int32_t body_lines;  // lines with any byte, up to where the reading stopped
  int32_t start_score_lines;
  int32_t first_start_score_line;
  int32_t round_lines;  // in range or not
  int32_t leg_end_lines;
  int32_t lower_d_lines;  // lines that begin with "d"
  int32_t first_lower_d_line;
  int32_t other_lines;

  // Scores and legs.
  int32_t marks;               // score fields that marked a winner, on rounds 0 to 100
  int32_t marked_legs_closed;  // legs handed to the sink
  int32_t column_legs[2];      // of those, won by player 1 / player 2
  int32_t unmarked_legs_closed;  // leg-end lines after rounds without a mark
  int32_t marked_leg_open;     // 1 when a marked leg was still open where the reading stopped
  int32_t rounds_out_of_range;  // round lines above 100 (or turned negative by the wrap)
  int32_t first_out_of_range_round;
  int32_t first_out_of_range_line;
  int32_t marks_out_of_range;  // score fields on those lines that would have marked
  int32_t first_marked_out_of_range_round;
  int32_t first_marked_out_of_range_line;
  int32_t legs_without_start_score;  // legs handed over before any start-score line
  int32_t first_leg_without_start_score_line;  // the leg-end line of the first of them
  int32_t wrapped_scores;  // score fields whose number does not fit 16 bits and was cut
  int32_t first_wrapped_line;

  // Field separators other than the plain comma, on round lines.
  int32_t semicolon_lines;  // round lines holding ";"
  int32_t first_semicolon_line;
  int32_t tab_lines;  // round lines holding a tab
  int32_t first_tab_line;
  int32_t spaced_fields;  // score fields that begin with a space or tab (", " separators)
  int32_t first_spaced_line;
};

// Parses size bytes of text. Every position at or beyond size reads as a NUL byte, so the text
// needs no terminator and nothing past text + size is ever read. Returns 1 when the header's
// blank line (CR LF CR LF) was found and the body was read, 0 when there is no blank line (then
// the sink was never called). When report is not null it is filled with what was seen; the
// records handed to the sink are the same either way.
int32_t parse_match_text(const char *text, size_t size, match_sink_fn sink, void *user,
                         match_report *report = nullptr);
