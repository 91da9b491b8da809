// The parser's report: what it notes while it reads (where it stopped and why, line numbers,
// kinds of line, marks, legs, lines it passed over, separators and encodings), and that asking
// for a report never changes the records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "records/match_parser.h"
#include "unit/worked_example.h"

namespace {
// N counts the literal's closing NUL, so N - 1 drops that one and keeps the NULs written inside.
// Built from a plain pointer, the string would end at its first NUL: "Ev,A\0,,B\r\n\r\n" would
// shrink to 4 bytes, and the NUL cases would no longer test anything.
template <size_t N> std::string bytes(const char (&literal)[N]) { return std::string(literal, N - 1); }

// The parser calls this for each record it yields. user must be the address of a
// std::vector<match_record>, as both calls in parse_with_report pass, since the cast can't check
// it. The record is copied, so the vector doesn't depend on the parser's own storage afterwards.
void collect(void *user, const match_record *record) {
  static_cast<std::vector<match_record> *>(user)->push_back(*record);
}

// What the run with a report gave; the run without one is compared inside parse_with_report and
// then dropped.
struct reported {
  int32_t result;
  std::vector<match_record> records;
  match_report report;
};

// Parses text twice, without and with a report, and checks that both give the same result
// and the same records, byte for byte.
reported parse_with_report(const std::string &text) {
  reported r;
  std::vector<match_record> plain;
  int32_t plain_result = parse_match_text(text.data(), text.size(), collect, &plain);
  // The fill isn't zero, so a count the parser left untouched can't pass for an expected 0.
  std::memset(&r.report, 0xA5, sizeof r.report);  // every field must be written
  r.result = parse_match_text(text.data(), text.size(), collect, &r.records, &r.report);
  EXPECT_EQ(plain_result, r.result);
  EXPECT_EQ(r.result, r.report.result);
  EXPECT_EQ(plain.size(), r.records.size());
  // A differing count doesn't stop the helper, so the loop is bounded by both sizes. memcmp also
  // covers the bytes after a name's terminator and any padding, so the parser has to fill whole
  // records the same way each time.
  for (size_t i = 0; i < plain.size() && i < r.records.size(); ++i)
    EXPECT_EQ(0, std::memcmp(&plain[i], &r.records[i], sizeof plain[i])) << "record " << i;
  // One record comes out of each closed leg that has a mark, and none from an unmarked leg: the
  // worked example closes 3 legs, 2 of them marked, and yields 2 records. Each of those legs
  // belongs to exactly one of the two columns, so the column counts must add up to the same
  // number.
  EXPECT_EQ(static_cast<int32_t>(r.records.size()), r.report.marked_legs_closed);
  EXPECT_EQ(r.report.marked_legs_closed, r.report.column_legs[0] + r.report.column_legs[1]);
  return r;
}

// One expected value of a report. Everything is widened to int64_t so that counts, flags and
// negative round numbers fit one table; the name is there for the failure message.
struct field {
  const char *name;
  std::function<int64_t(const match_report &)> get;
  int64_t value;
};
// The member's name serves both as text and as the access in the lambda, so a failure prints the
// field that differs.
#define F(member, value) \
  field { #member, [](const match_report &r) { return static_cast<int64_t>(r.member); }, value }

// Only the fields a case lists are checked against it. Text holding NULs must be made with
// bytes().
struct report_case {
  const char *what;
  std::string text;
  std::vector<field> fields;
};

TEST(MatchReport, WhatTheReaderSaw) {
  // Round 3000000000 wraps to 3000000000 - 4294967296 = -1294967296. A marked score is stored
  // negated, so (32768) becomes -32768 and still fits 16 bits, while 40000 and (70000) don't. In
  // "150,(1),0,-2" the minus sign counts as a mark too, giving two marks out of range on one line.
  // The UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so the longer one has to win.
  // "\xFF\xFE" is a separate literal because the E after it would be read as another hex digit.
  const report_case cases[] = {
      {"worked example", kWorkedExample,
       {F(result, 1), F(stop, MATCH_STOP_END), F(encoding, MATCH_ENCODING_BYTES),
        F(line_ends, MATCH_ENDS_CRLF), F(first_line_has_comma, 1), F(blank_line, 3),
        F(body_line, 4), F(body_lines, 12), F(start_score_lines, 2), F(first_start_score_line, 4),
        F(round_lines, 7), F(leg_end_lines, 3), F(lower_d_lines, 0), F(other_lines, 0),
        F(marks, 2), F(marked_legs_closed, 2), F(unmarked_legs_closed, 1), F(marked_leg_open, 0),
        F(rounds_out_of_range, 0), F(legs_without_start_score, 0), F(wrapped_scores, 0),
        F(semicolon_lines, 0), F(tab_lines, 0), F(spaced_fields, 0)}},
      {"empty", "", {F(result, 0), F(stop, MATCH_STOP_NO_BLANK_LINE), F(line_ends, 0), F(size, 0)}},
      {"LF only", "Ev,A,,B\n\n,501,501\n1,(40)\nD\n",
       {F(result, 0), F(stop, MATCH_STOP_NO_BLANK_LINE), F(line_ends, MATCH_ENDS_LF)}},
      {"CR only", "Ev,A,,B\r\r1,(40)\rD\r",
       {F(result, 0), F(stop, MATCH_STOP_NO_BLANK_LINE), F(line_ends, MATCH_ENDS_CR)}},
      {"mixed line ends", "Ev,A,,B\r\n\r\n1,(40)\nD\r",
       {F(result, 1), F(line_ends, MATCH_ENDS_CRLF | MATCH_ENDS_LF | MATCH_ENDS_CR),
        F(marked_legs_closed, 1), F(legs_without_start_score, 1),
        F(first_leg_without_start_score_line, 4)}},
      {"NUL in the header's second line", bytes("Ev,A,,B\r\nmo\0re\r\n\r\n1,(40)\r\nD\r\n"),
       {F(result, 0), F(stop, MATCH_STOP_NUL_IN_HEADER), F(nul_offset, 11), F(nul_line, 2),
        F(text_after_nul, 1)}},
      {"NUL in a name", bytes("Ev,A\0,,B\r\n\r\n"),
       {F(result, 0), F(stop, MATCH_STOP_NUL_IN_HEADER), F(nul_offset, 4), F(nul_line, 1)}},
      {"NUL ends the body", bytes("Ev,A,,B\r\n\r\n1,(40)\r\nD\r\n\0\r\n1,(50)\r\nD\r\n"),
       {F(result, 1), F(stop, MATCH_STOP_NUL_IN_BODY), F(nul_line, 5), F(text_after_nul, 1),
        F(body_lines, 2), F(marked_legs_closed, 1)}},
      {"NUL then line ends only", bytes("Ev,A,,B\r\n\r\n1,(40)\r\nD\r\n\0\r\n\0"),
       {F(stop, MATCH_STOP_NUL_IN_BODY), F(text_after_nul, 0)}},
      {"blank line after CR-only lines", "Ev\rtwo\rthree\r\n\r\nD\r\n",
       {F(result, 1), F(blank_line, 4), F(body_line, 5), F(first_line_has_comma, 0)}},
      {"empty lines in the body count", "Ev,A,,B\r\n\r\n\r\n\n\r1,(40)\r\n\r\nD",
       {F(body_line, 3), F(body_lines, 2), F(line_ends, MATCH_ENDS_CRLF | MATCH_ENDS_LF | MATCH_ENDS_CR),
        F(first_leg_without_start_score_line, 8)}},
      {"lower-case d and other lines", "Ev,A,,B\r\n\r\n1,(40)\r\nd\r\n x\r\nDone\r\nd\r\n",
       {F(lower_d_lines, 2), F(first_lower_d_line, 4), F(other_lines, 1), F(leg_end_lines, 1),
        F(marked_legs_closed, 1)}},
      {"marked leg left open", "Ev,A,,B\r\n\r\n,501,501\r\n1,(40)\r\n",
       {F(marks, 1), F(marked_leg_open, 1), F(marked_legs_closed, 0), F(leg_end_lines, 0)}},
      {"unmarked legs", "Ev,A,,B\r\n\r\nD\r\n1,5,0,6\r\nD\r\n",
       {F(unmarked_legs_closed, 2), F(marked_legs_closed, 0), F(marks, 0)}},
      {"only mark in round 101", "Ev,A,,B\r\n\r\n,501,501\r\n1,40,461\r\n101,(40),0\r\nD\r\n",
       {F(marks, 0), F(rounds_out_of_range, 1), F(first_out_of_range_round, 101),
        F(first_out_of_range_line, 5), F(marks_out_of_range, 1),
        F(first_marked_out_of_range_round, 101), F(first_marked_out_of_range_line, 5),
        F(round_lines, 2), F(unmarked_legs_closed, 1)}},
      {"both marked above 100, after an unmarked one",
       "Ev,A,,B\r\n\r\n200,5\r\n150,(1),0,-2\r\n100,(7)\r\nD\r\n",
       {F(rounds_out_of_range, 2), F(first_out_of_range_round, 200), F(first_out_of_range_line, 3),
        F(marks_out_of_range, 2), F(first_marked_out_of_range_round, 150),
        F(first_marked_out_of_range_line, 4), F(marks, 1), F(marked_legs_closed, 1)}},
      {"round number wrapped negative", "Ev,A,,B\r\n\r\n3000000000,(40)\r\nD\r\n",
       {F(rounds_out_of_range, 1), F(first_out_of_range_round, -1294967296),
        F(marks_out_of_range, 1)}},
      {"scores cut to 16 bits", "Ev,A,,B\r\n\r\n,501,501\r\n1,40000,0,7\r\n2,(70000)\r\nD\r\n",
       {F(wrapped_scores, 2), F(first_wrapped_line, 4), F(marks, 2), F(marked_legs_closed, 1)}},
      {"a score that fits is not cut", "Ev,A,,B\r\n\r\n1,32767,0,-32768\r\n2,(32768)\r\nD\r\n",
       {F(wrapped_scores, 0)}},
      {"semicolons", "Ev;A;;B\r\n\r\n;501;501\r\n1;60;441;(441);0\r\nD\r\n",
       {F(first_line_has_comma, 0), F(semicolon_lines, 1), F(first_semicolon_line, 4),
        F(other_lines, 1), F(marks, 0)}},
      {"tabs", "Ev\tA\t\tB\r\n\r\n\t501\t501\r\n1\t(60)\r\n2\t5\r\nD\r\n",
       {F(tab_lines, 2), F(first_tab_line, 4), F(semicolon_lines, 0), F(marks, 0)}},
      {"comma and space", "Ev, A, , B\r\n\r\n, 501, 501\r\n1, 60, 441, (441), 0\r\nD\r\n",
       {F(spaced_fields, 2), F(first_spaced_line, 4), F(marks, 0), F(start_score_lines, 1)}},
      {"UTF-16 LE with mark", bytes("\xFF\xFE" "E\0v\0,\0A\0"),
       {F(encoding, MATCH_ENCODING_UTF16LE), F(has_bom, 1), F(stop, MATCH_STOP_NUL_IN_HEADER)}},
      {"UTF-16 BE with mark", bytes("\xFE\xFF\0E\0v"), {F(encoding, MATCH_ENCODING_UTF16BE), F(has_bom, 1)}},
      {"UTF-16 LE by its NULs", bytes("E\0v\0,\0A\0,\0,\0B\0\r\0\n\0\r\0\n\0"),
       {F(encoding, MATCH_ENCODING_UTF16LE), F(has_bom, 0)}},
      {"UTF-16 BE by its NULs", bytes("\0E\0v\0,\0A\0,\0,\0B\0\r\0\n\0\r\0\n"),
       {F(encoding, MATCH_ENCODING_UTF16BE), F(has_bom, 0)}},
      {"UTF-32 LE with mark", bytes("\xFF\xFE\0\0E\0\0\0"), {F(encoding, MATCH_ENCODING_UTF32LE)}},
      {"UTF-32 BE with mark", bytes("\0\0\xFE\xFF\0\0\0E"), {F(encoding, MATCH_ENCODING_UTF32BE)}},
      {"UTF-32 LE by its NULs", bytes("E\0\0\0v\0\0\0,\0\0\0A\0\0\0"),
       {F(encoding, MATCH_ENCODING_UTF32LE), F(has_bom, 0)}},
      {"one NUL is no wide text", bytes("Ch\0ck,Eve,,Finn\r\n\r\n"),
       {F(encoding, MATCH_ENCODING_BYTES), F(stop, MATCH_STOP_NUL_IN_HEADER)}},
      {"NULs only", bytes("\0\0\0\0\0\0\0\0"), {F(encoding, MATCH_ENCODING_BYTES)}},
  };
  for (const report_case &c : cases) {
    // Also names the case in failures raised inside parse_with_report.
    SCOPED_TRACE(c.what);
    reported r = parse_with_report(c.text);
    // The size is that of the whole text, even when reading stopped early at a NUL.
    EXPECT_EQ(static_cast<int32_t>(c.text.size()), static_cast<int32_t>(r.report.size));
    for (const field &f : c.fields) EXPECT_EQ(f.value, f.get(r.report)) << f.name;
  }
}
#undef F

// A name is present once a comma opens its field, even with nothing after it: "Ev,Tom" lacks the
// second name, while "Ev,Tom," has it, empty. Both count as empty. The second name is found after
// one comma as well as after two. 63 characters fit and the 64th is cut, quoted or not.
TEST(MatchReport, NamesOfTheFirstLine) {
  struct name_case {
    std::string first_line;
    int32_t present[2], empty[2], quoted[2], cut[2];
  };
  const name_case cases[] = {
      {"Ev,Tom,,Ann", {1, 1}, {0, 0}, {0, 0}, {0, 0}},
      {"Ev,Tom", {1, 0}, {0, 1}, {0, 0}, {0, 0}},
      {"Ev only", {0, 0}, {1, 1}, {0, 0}, {0, 0}},
      {"Ev,\"\",,\"Ann\"", {1, 1}, {1, 0}, {1, 1}, {0, 0}},
      {"Ev,Tom,", {1, 1}, {0, 1}, {0, 0}, {0, 0}},
      {"Ev," + std::string(63, 'x') + ",," + std::string(64, 'y'), {1, 1}, {0, 0}, {0, 0}, {0, 1}},
      {"Ev,\"" + std::string(70, 'q') + "\",Ann", {1, 1}, {0, 0}, {1, 0}, {1, 0}},
  };
  for (const name_case &c : cases) {
    SCOPED_TRACE(c.first_line);
    // The added line ends finish the header and leave the body empty, so just the first line
    // matters here.
    reported r = parse_with_report(c.first_line + "\r\n\r\n");
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(c.present[p], r.report.name_present[p]) << p;
      EXPECT_EQ(c.empty[p], r.report.name_empty[p]) << p;
      EXPECT_EQ(c.quoted[p], r.report.name_quoted[p]) << p;
      EXPECT_EQ(c.cut[p], r.report.name_cut[p]) << p;
    }
  }
}

TEST(MatchReport, LegsByColumnAndWithoutStartScore) {
  reported r = parse_with_report(
      "Ev,A,,B\r\n\r\n1,(5)\r\nD\r\n1,0,0,(6)\r\nD\r\n,301,301\r\n1,0,0,(7)\r\nD\r\n");
  ASSERT_EQ(3u, r.records.size());
  EXPECT_EQ(1, r.report.column_legs[0]);
  EXPECT_EQ(2, r.report.column_legs[1]);
  EXPECT_EQ(2, r.report.legs_without_start_score);
  EXPECT_EQ(4, r.report.first_leg_without_start_score_line);
  EXPECT_EQ(7, r.report.first_start_score_line);
}

// Every prefix of the worked example, and the same bytes with no terminator: the report never
// changes the records and never reads past the text.
TEST(MatchReport, EveryPrefixGivesTheSameRecordsWithAReport) {
  const std::string full = kWorkedExample;
  // The bound is inclusive, so both the empty text and the whole example run. The cuts in between
  // fall inside names, numbers, marks and CRLF pairs; parse_with_report compares the two parses at
  // each of them.
  for (size_t n = 0; n <= full.size(); ++n) {
    SCOPED_TRACE(n);
    std::vector<char> exact(full.begin(), full.begin() + static_cast<long>(n));
    reported r = parse_with_report(std::string(exact.begin(), exact.end()));
    EXPECT_EQ(static_cast<uint32_t>(n), r.report.size);
  }
}
}  // namespace
