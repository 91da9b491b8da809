// The match-file parser over byte strings: the worked 15-line file, the tables of start-score
// lines, score fields, round numbers and numbers, and the edge cases of headers and bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/match_parser.h"
#include "unit/worked_example.h"

namespace {
struct parsed {
  int32_t result;
  std::vector<match_record> records;
};

void collect(void *user, const match_record *record) {
  static_cast<std::vector<match_record> *>(user)->push_back(*record);
}

// A string of every byte of a literal, NUL bytes included.
template <size_t N> std::string bytes(const char (&literal)[N]) { return std::string(literal, N - 1); }

parsed parse(const std::string &text) {
  parsed p;
  p.result = parse_match_text(text.data(), text.size(), collect, &p.records);
  return p;
}

// A match file with the given first line and body; lines of the body are joined with CR LF.
std::string match_file(const std::string &first_line, const std::vector<std::string> &body) {
  std::string text = first_line + "\r\nheader text\r\n\r\n";
  for (const std::string &line : body) text += line + "\r\n";
  return text;
}

const char kHeader[] = "Ev,P One,,P Two";

match_record record(const char *name, int32_t start, std::vector<int16_t> rounds) {
  match_record r;
  std::memset(&r, 0, sizeof r);
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.start_score = start;
  for (size_t i = 0; i < rounds.size(); ++i) r.rounds[i] = rounds[i];
  return r;
}

void expect_same(const match_record &want, const match_record &got) {
  EXPECT_STREQ(want.name, got.name);
  EXPECT_EQ(want.start_score, got.start_score);
  for (int i = 0; i < MATCH_ROUNDS; ++i) EXPECT_EQ(want.rounds[i], got.rounds[i]) << "round " << i + 1;
  // The bytes after the name's NUL are zero as well: a record is plain data compared whole.
  EXPECT_EQ(0, std::memcmp(&want, &got, sizeof want));
}

TEST(MatchParser, WorkedExampleGivesItsTwoRecordsInOrder) {
  parsed p = parse(kWorkedExample);
  EXPECT_EQ(1, p.result);
  ASSERT_EQ(2u, p.records.size());
  expect_same(record("Tom Reed", 301, {60, 100, -141}), p.records[0]);
  expect_same(record("Ann Hale", 301, {100, -201}), p.records[1]);
}

// Any prefix of the text is a complete input of its own: it yields the records whose leg-end
// line lies inside it, and reads nothing past its end (the bytes after it in the buffer would
// otherwise show up as extra or changed records).
TEST(MatchParser, EveryPrefixReadsOnlyItsOwnBytes) {
  const std::string full = kWorkedExample;
  const size_t body = full.find("\r\n\r\n") + 4;
  const size_t leg_ends[] = {full.find("D\r\n"), full.find("D\r\n", full.find("D\r\n") + 1)};
  parsed whole = parse(full);
  for (size_t n = 0; n <= full.size(); ++n) {
    std::vector<match_record> got;
    int32_t result = parse_match_text(full.data(), n, collect, &got);
    EXPECT_EQ(n >= body ? 1 : 0, result) << n;
    size_t want = (n > leg_ends[0] ? 1 : 0) + (n > leg_ends[1] ? 1 : 0);
    ASSERT_EQ(want, got.size()) << n;
    for (size_t i = 0; i < want; ++i)
      EXPECT_EQ(0, std::memcmp(&whole.records[i], &got[i], sizeof got[i])) << n;
  }
}

// Start scores show in the records: player 1 wins the first leg, player 2 the second.
struct start_case {
  const char *line;
  int32_t column1, column2;
};

TEST(MatchParser, StartScoreLines) {
  const start_case cases[] = {
      {",501,501", 501, 501},
      {",*501,501", 501, 501},
      {",501,*501", 501, 501},
      {",,501,,501", 501, 501},
      {",*,**301,,*,701", 301, 701},
      {",701", 701, 1},  // column 2's number is read past the line end: "1" of the round line
      {", 501,\t301", 501, 301},
      {",501x7,301", 501, 301},  // the rest of column 1's field is not read
      {",+501,-5", 501, -5},
      {",4294967797,2147483648", 501, INT32_MIN},
      {",abc,def", 0, 0},
  };
  for (const start_case &c : cases) {
    parsed p = parse(match_file(kHeader, {c.line, "1,(40)", "D", "1,,,(50)", "D"}));
    ASSERT_EQ(2u, p.records.size()) << c.line;
    EXPECT_EQ(c.column1, p.records[0].start_score) << c.line;
    EXPECT_EQ(-40, p.records[0].rounds[0]) << c.line;
    EXPECT_EQ(c.column2, p.records[1].start_score) << c.line;
    EXPECT_EQ(-50, p.records[1].rounds[0]) << c.line;
  }
}

TEST(MatchParser, StartScoresLastUntilTheNextStartScoreLine) {
  parsed p = parse(match_file(kHeader, {"1,(40)", "D", ",301,701", "1,(40)", "D", "1,,,(9)",
                                        "D", ",*501,*501", "1,(3)", "D"}));
  ASSERT_EQ(4u, p.records.size());
  EXPECT_EQ(0, p.records[0].start_score);  // no start-score line yet
  EXPECT_EQ(301, p.records[1].start_score);
  EXPECT_EQ(701, p.records[2].start_score);
  EXPECT_EQ(501, p.records[3].start_score);
}

struct score_case {
  const char *field;
  bool stores;     // false: the entry keeps its earlier value
  int16_t stored;  // when it stores
  bool marks;
};

const score_case kScoreCases[] = {
    {"40", true, 40, false},          {"-40", true, -40, true},
    {"-", true, 0, false},            {"-0", true, 0, false},
    {"(40)", true, -40, true},        {"(40", true, -40, true},
    {"(0)", true, 0, true},           {"(-40)", true, 40, true},
    {"40000", true, -25536, true},    {"", false, 0, false},
    {" 40", false, 0, false},         {"x40", false, 0, false},
    {"+40", false, 0, false},         {"32767", true, 32767, false},
    {"32768", true, -32768, true},    {"65535", true, -1, true},
    {"65536", true, 0, false},        {"65576", true, 40, false},
    {"( 40)", true, -40, true},       {"(32768)", true, -32768, true},
    {"(-32768)", true, -32768, true}, {"4294967256", true, -40, true},
    {"40)", true, 40, false},         {"4 0", true, 4, false},
    {"- 40", true, 0, false},
};

// The field stands in column 2 (player 1) or column 4 (player 2) of a round line.
std::string round_line(int round, int player, const std::string &field) {
  return std::to_string(round) + (player == 1 ? "," + field + ",0,5,0" : ",5,0," + field);
}

TEST(MatchParser, ScoreFieldsStoreLow16BitsAndMark) {
  for (int player = 1; player <= 2; ++player) {
    const int other = 3 - player;
    for (const score_case &c : kScoreCases) {
      SCOPED_TRACE(std::string("player ") + std::to_string(player) + " field \"" + c.field + "\"");
      // Stored value: round 2 first holds 7, then the field; a later mark makes the player win.
      parsed stored = parse(match_file(kHeader, {round_line(2, player, "7"),
                                                 round_line(2, player, c.field),
                                                 round_line(3, player, "(1)"), "D"}));
      ASSERT_EQ(1u, stored.records.size());
      EXPECT_STREQ(player == 1 ? "P One" : "P Two", stored.records[0].name);
      EXPECT_EQ(c.stores ? c.stored : 7, stored.records[0].rounds[1]);
      // Mark: the other player is marked first; the field takes the win only if it marks.
      parsed marked = parse(match_file(kHeader, {round_line(1, other, "(9)"),
                                                 round_line(2, player, c.field), "D"}));
      ASSERT_EQ(1u, marked.records.size());
      EXPECT_STREQ(c.marks == (player == 1) ? "P One" : "P Two", marked.records[0].name);
    }
  }
}

struct round_case {
  std::vector<std::string> lines;  // round lines of one leg, player 1's scores
  int entry;
  int16_t value;
};

TEST(MatchParser, RoundNumbersPickTheirEntry) {
  const round_case cases[] = {
      {{"1,11", "0,22"}, 0, 22},           // round 0 and round 1 share entry 0, later wins
      {{"0,22", "1,11"}, 0, 11},
      {{"2,33"}, 1, 33},
      {{"100,44"}, 99, 44},
      {{"101,44"}, 99, 0},                 // above 100: the line is ignored
      {{"5,1", "3000000000,44"}, 4, 1},    // turns negative in 32 bits: ignored
      {{"4294967301,44"}, 4, 44},          // wraps to 5
      {{"05,44"}, 4, 44},
      {{"7x,44"}, 6, 44},                  // the rest of column 1 is not read
      {{"9"}, 8, 0},                       // ends after column 1: nothing stored
      {{"9,12", "9"}, 8, 12},              // and an earlier score stays
  };
  for (const round_case &c : cases) {
    std::vector<std::string> body = c.lines;
    body.push_back("50,(1)");
    body.push_back("D");
    parsed p = parse(match_file(kHeader, body));
    ASSERT_EQ(1u, p.records.size()) << c.lines[0];
    EXPECT_EQ(c.value, p.records[0].rounds[c.entry]) << c.lines[0];
    for (int i = 0; i < MATCH_ROUNDS; ++i)
      if (i != c.entry && i != 49) {
        EXPECT_EQ(0, p.records[0].rounds[i]) << c.lines[0] << " " << i;
      }
  }
}

TEST(MatchParser, RoundLineColumnsAreSeparatedByOneCommaEach) {
  // Column 3 is skipped however it looks; player 2's score is column 4 exactly.
  parsed p = parse(match_file(kHeader, {"1,60,,(45)", "2,,(7),30", "3,1,2,3,(99),(98)", "D"}));
  ASSERT_EQ(1u, p.records.size());
  EXPECT_STREQ("P Two", p.records[0].name);
  EXPECT_EQ(-45, p.records[0].rounds[0]);
  EXPECT_EQ(30, p.records[0].rounds[1]);
  EXPECT_EQ(3, p.records[0].rounds[2]);
}

struct number_case {
  const char *text;
  size_t size;  // bytes handed to the reader; (size_t)-1: the whole string
  int32_t value;
};

TEST(MatchParser, NumberRule) {
  const number_case cases[] = {
      {"42", SIZE_MAX, 42},
      {"  \t\n\v\f\r 7", SIZE_MAX, 7},
      {"+5", SIZE_MAX, 5},
      {"-5", SIZE_MAX, -5},
      {"--5", SIZE_MAX, 0},
      {"+-5", SIZE_MAX, 0},
      {"- 5", SIZE_MAX, 0},
      {"", SIZE_MAX, 0},
      {"abc", SIZE_MAX, 0},
      {"12ab3", SIZE_MAX, 12},
      {"2147483647", SIZE_MAX, 2147483647},
      {"2147483648", SIZE_MAX, INT32_MIN},
      {"-2147483648", SIZE_MAX, INT32_MIN},
      {"4294967296", SIZE_MAX, 0},
      {"4294967297", SIZE_MAX, 1},
      {"99999999999", SIZE_MAX, 1215752191},
      {"-4294967295", SIZE_MAX, 1},
      {"12345", 3, 123},   // positions past the end read as NUL
      {"   9", 3, 0},
      {"7\0" "8", 3, 7},  // NUL stops the digits
      // The start-score texts of the setup dialog read the same way.
      {"501", SIZE_MAX, 501},
      {"  301", SIZE_MAX, 301},
      {"\t-40x", SIZE_MAX, -40},
      {"-", SIZE_MAX, 0},
      {"12 34", SIZE_MAX, 12},
      {"0501", SIZE_MAX, 501},
      {"\r\n\v\f9", SIZE_MAX, 9},
  };
  for (const number_case &c : cases) {
    size_t size = c.size == SIZE_MAX ? std::strlen(c.text) : c.size;
    EXPECT_EQ(c.value, match_read_number(c.text, size, 0)) << c.text;
    // NUL-terminated text, as the dialog reads its start score.
    if (c.size == SIZE_MAX || c.size > std::strlen(c.text)) {
      EXPECT_EQ(c.value, match_number_from_text(c.text)) << c.text;
    }
  }
  EXPECT_EQ(0, match_number_from_text(nullptr));
}

TEST(MatchParser, FilesWithoutBlankLineGiveNothing) {
  const std::string cases[] = {
      "",
      "Ev,A,,B\n\n,501,501\n1,(40)\nD\n",            // LF line ends only
      "Ev,A,,B\r\r,501,501\r1,(40)\rD\r",            // CR only
      bytes("Ev,A,,B\r\nmore\0\r\n\r\n,501,501\r\n1,(40)\r\nD\r\n"),  // NUL in header
      bytes("Ev,A\0,,B\r\n\r\n1,(40)\r\nD\r\n"),  // NUL in the first line
      "Ev,A,,B\r\n\r\r\n,501,501\r\n1,(40)\r\nD\r\n",
      "Ev,A,,B\r\n\r",  // cut inside the blank line
  };
  for (const std::string &text : cases) {
    parsed p = parse(text);
    EXPECT_EQ(0, p.result) << text;
    EXPECT_TRUE(p.records.empty()) << text;
  }
}

struct header_case {
  std::string first_line;
  const char *name1, *name2;
};

TEST(MatchParser, HeaderFirstLineNames) {
  const std::string long_name(70, 'n');
  const header_case cases[] = {
      {"Club Night,Tom Reed,,Ann Hale", "Tom Reed", "Ann Hale"},
      {"Ev,A,B,C", "A", "B"},
      {"Ev,,,,A,,,B,rest", "A", "B"},
      {"No comma at all", "", ""},
      {"Ev,Only One", "Only One", ""},
      {"Ev,Only One,", "Only One", ""},
      {",A,,B", "A", "B"},
      {"Ev," + long_name + ",," + long_name + "x", "", ""},  // names filled in below
      {"Ev,\"Reed, Tom\",,\"Hale, Ann\"", "Reed, Tom", "Hale, Ann"},
      {"Ev,\"Reed, Tom\" jr,\"Hale\"x,C", "Reed, Tom", "Hale"},
      {"Ev,\"Open quote", "Open quote", ""},
      {"Ev,A \"B\",C", "A \"B\"", "C"},  // a quote later in a field is part of the name
      {"Ev,\"\",B", "", "B"},
      {"Ev,\xc4\xe5\xea\xe9,\x83\x65\x83\x58", "\xc4\xe5\xea\xe9", "\x83\x65\x83\x58"},
  };
  for (const header_case &c : cases) {
    parsed p = parse(match_file(c.first_line, {"1,(40)", "D", "1,,,(50)", "D"}));
    ASSERT_EQ(2u, p.records.size()) << c.first_line;
    if (c.first_line.size() > 100) {
      EXPECT_EQ(std::string(63, 'n'), p.records[0].name);
      EXPECT_EQ(std::string(63, 'n'), p.records[1].name);
      EXPECT_EQ('\0', p.records[1].name[63]);
    } else {
      EXPECT_STREQ(c.name1, p.records[0].name) << c.first_line;
      EXPECT_STREQ(c.name2, p.records[1].name) << c.first_line;
    }
  }
}

TEST(MatchParser, OnlyTheFirstHeaderLineIsRead) {
  parsed p = parse("Ev,A,,B\r\nEv,X,,Y\r\n\r\n1,(40)\r\nD\r\n1,,,(5)\r\nD\r\n");
  ASSERT_EQ(2u, p.records.size());
  EXPECT_STREQ("A", p.records[0].name);
  EXPECT_STREQ("B", p.records[1].name);
  // A one-line header: the first line's own CR LF begins the blank line.
  parsed q = parse("Ev,A,,B\r\n\r\n1,(40)\r\nD\r\n");
  ASSERT_EQ(1u, q.records.size());
  EXPECT_STREQ("A", q.records[0].name);
}

TEST(MatchParser, BodyEdgeCases) {
  // A blank line and no body at all.
  parsed empty_body = parse("Ev,A,,B\r\n\r\n");
  EXPECT_EQ(1, empty_body.result);
  EXPECT_TRUE(empty_body.records.empty());

  // Leg ends with no round before them, an unmarked leg whose rounds must not leak into the
  // next leg, both players marked on one line, lines that are not read.
  parsed p = parse(match_file(kHeader, {"D", "D", "1,60,0,45", "2,70,0,55", "D", "3,(20)",
                                        "Done", "1,(10),0,(11)", "DX", "1,(30)", "d", "D",
                                        " ,999,999", "d,1,(99)", "1,(40)", "D"}));
  EXPECT_EQ(1, p.result);
  ASSERT_EQ(4u, p.records.size());
  expect_same(record("P One", 0, {0, 0, -20}), p.records[0]);
  expect_same(record("P Two", 0, {-11}), p.records[1]);
  expect_same(record("P One", 0, {-30}), p.records[2]);  // "d" is not a leg end
  expect_same(record("P One", 0, {-40}), p.records[3]);  // " ,999,999" set no start score
}

TEST(MatchParser, LastMarkDecidesTheWinner) {
  parsed p = parse(match_file(kHeader, {"1,(10),0,(11)", "2,(12)", "3,5", "D",
                                        "1,(10)", "2,1,0,-3", "D"}));
  ASSERT_EQ(2u, p.records.size());
  expect_same(record("P One", 0, {-10, -12, 5}), p.records[0]);
  expect_same(record("P Two", 0, {0, -3}), p.records[1]);
}

TEST(MatchParser, LineEndsOfAnyKindInTheBody) {
  const std::string bodies[] = {
      ",301,301\r\n1,60,0,5\r\n2,(241)\r\nD\r\n",
      ",301,301\n1,60,0,5\n2,(241)\nD\n",
      ",301,301\r1,60,0,5\r2,(241)\rD",
      "\r\n\n\r,301,301\r\n\r\n\r\n1,60,0,5\n\n\n2,(241)\r\r\rD\r\n\r\n",
  };
  for (const std::string &body : bodies) {
    parsed p = parse("Ev,A,,B\r\n\r\n" + body);
    EXPECT_EQ(1, p.result);
    ASSERT_EQ(1u, p.records.size()) << body;
    expect_same(record("A", 301, {60, -241}), p.records[0]);
  }
}

TEST(MatchParser, NulBytesInTheBody) {
  // At a line's start: reading stops, result 1, legs closed before stay.
  std::string at_start = bytes("Ev,A,,B\r\n\r\n1,(40)\r\nD\r\n\0" "1,(50)\r\nD\r\n");
  parsed p = parse(at_start);
  EXPECT_EQ(1, p.result);
  ASSERT_EQ(1u, p.records.size());
  EXPECT_EQ(-40, p.records[0].rounds[0]);
  // Inside a line: it ends the field it stands in; the line's other fields give nothing and
  // the next line is read as usual.
  std::string inside = bytes("Ev,A,,B\r\n\r\n1,(4\0" "0),0,(9)\r\n2,5\0" "5\r\nD\r\n");
  parsed q = parse(inside);
  EXPECT_EQ(1, q.result);
  ASSERT_EQ(1u, q.records.size());
  expect_same(record("A", 0, {-4, 5}), q.records[0]);
}

TEST(MatchParser, TextWithoutTerminatorEndsAtItsSize) {
  // The text ends in the middle of a round line and of a leg-end line; bytes after size are
  // never looked at.
  std::string text = "Ev,A,,B\r\n\r\n1,(40)\r\n2,12";
  std::string buffer = text + "34,0,(1)\r\nD";
  parsed p;
  p.result = parse_match_text(buffer.data(), text.size(), collect, &p.records);
  EXPECT_EQ(1, p.result);
  EXPECT_TRUE(p.records.empty());
  std::string with_end = text + "\r\nD";
  std::string buffer2 = with_end + "X";
  std::vector<match_record> got;
  EXPECT_EQ(1, parse_match_text(buffer2.data(), with_end.size(), collect, &got));
  ASSERT_EQ(1u, got.size());
  expect_same(record("A", 0, {-40, 12}), got[0]);
}
}  // namespace
