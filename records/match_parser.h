// The match-file parser: a pure function over the bytes of one match file. It knows nothing of
// files, heaps or the record library; every won leg goes to a sink. It uses no platform header,
// so it builds natively as well (the fuzz target links it on its own).
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/match_record.h"

// Receives a copy of the winner's column record at each leg end that has a winner. The record
// is only valid during the call.
typedef void (*match_sink_fn)(void *user, const match_record *record);

// Parses size bytes of text. Every position at or beyond size reads as a NUL byte, so the text
// needs no terminator and nothing past text + size is ever read. Returns 1 when the header's
// blank line (CR LF CR LF) was found and the body was read, 0 when there is no blank line (then
// the sink was never called).
int32_t parse_match_text(const char *text, size_t size, match_sink_fn sink, void *user);

// The number rule of match files, read from position pos: white space (space, tab, LF, VT, FF,
// CR) skipped, across line ends too; one optional sign; decimal digits into a signed 32-bit
// value that wraps on overflow; no digits give 0.
int32_t match_read_number(const char *text, size_t size, size_t pos);
