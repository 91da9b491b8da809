// Fuzz target over the match-file parser. libFuzzer hands over a heap block of exactly size
// bytes with no terminator, so any read past the text's end is an address-sanitizer error. The
// sink checks every record it receives: the name is NUL-terminated within its 64 bytes. The
// text is parsed twice, without and with a report: both give the same records, and the report
// agrees with what the sink received.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/match_parser.h"

namespace {
void check_record(void *user, const match_record *record) {
  if (!std::memchr(record->name, 0, sizeof record->name)) std::abort();
  static_cast<std::vector<match_record> *>(user)->push_back(*record);
}

void expect(bool condition) {
  if (!condition) std::abort();
}

void check_report(const match_report &r, int32_t result, size_t size, size_t records) {
  expect(r.result == result);
  expect(r.size == static_cast<uint32_t>(size));
  expect(r.marked_legs_closed == static_cast<int32_t>(records));
  expect(r.column_legs[0] + r.column_legs[1] == r.marked_legs_closed);
  expect(r.marked_legs_closed + r.unmarked_legs_closed == r.leg_end_lines);
  expect(r.start_score_lines + r.round_lines + r.leg_end_lines + r.lower_d_lines +
             r.other_lines == r.body_lines);
  expect(r.rounds_out_of_range <= r.round_lines);
  expect(r.legs_without_start_score <= r.marked_legs_closed);
  expect(r.encoding >= MATCH_ENCODING_BYTES && r.encoding <= MATCH_ENCODING_UTF32BE);
  if (result == 0) {
    expect(r.stop == MATCH_STOP_NO_BLANK_LINE || r.stop == MATCH_STOP_NUL_IN_HEADER);
    expect(r.body_lines == 0 && records == 0);
  } else {
    expect(r.stop == MATCH_STOP_END || r.stop == MATCH_STOP_NUL_IN_BODY);
    expect(r.blank_line >= 2 && r.body_line == r.blank_line + 1);
  }
  if (r.stop == MATCH_STOP_NUL_IN_HEADER || r.stop == MATCH_STOP_NUL_IN_BODY) {
    expect(r.nul_offset < size);
    expect(r.nul_line >= 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  std::vector<match_record> plain, reported;
  int32_t result = parse_match_text(text, size, check_record, &plain);
  if (result != 0 && result != 1) std::abort();
  if (result == 0 && !plain.empty()) std::abort();  // no blank line: nothing may come out
  match_report report;
  std::memset(&report, 0xA5, sizeof report);
  expect(parse_match_text(text, size, check_record, &reported, &report) == result);
  expect(plain.size() == reported.size());
  for (size_t i = 0; i < plain.size(); ++i)
    expect(std::memcmp(&plain[i], &reported[i], sizeof plain[i]) == 0);
  check_report(report, result, size, plain.size());
  // The number rule at a few positions, the last ones at and past the end.
  for (size_t pos = 0; pos < size + 2; pos += 1 + size / 4) match_read_number(text, size, pos);
  return 0;
}
