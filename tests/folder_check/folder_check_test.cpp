// The folder check's report: every file's legs and the exact reason a file gives none, the
// warnings for what the reader passes over, the entries the plug-in does not read, the folder
// states, the players with their averages, and the text a user reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "check_support.h"
#include "records/match_folder.h"
#include "records/record_library.h"
#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/report_input.h"
#include "tools/folder_check/report_text.h"
#include "tools/report/report_model.h"

namespace {
// A string of every byte of a literal, NUL bytes included.
template <size_t N> std::string bytes(const char (&literal)[N]) { return std::string(literal, N - 1); }

struct FolderCheck : ::testing::Test {
  void TearDown() override { remove_temp_folders(); }
};

const folder_file *find_file(const folder_report &report, const std::string &name) {
  for (const folder_file &f : report.files)
    if (f.name == name) return &f;
  return nullptr;
}

// The players of a report as the page and the JSON have them, and the text with them.
struct modelled {
  report_input input;
  report_model model;
};

void model_of(const folder_report &report, modelled *out) {
  folder_report_input(report, &out->input);
  build_report_model(out->input, &out->model);
}

const report_start *find_start(const report_model &model, const std::string &name,
                               int32_t start) {
  for (const report_player &p : model.players)
    if (p.name == name)
      for (const report_start &s : p.starts)
        if (s.start_score == start) return &s;
  return nullptr;
}

struct file_case {
  const char *file;
  int legs;
  const char *reason;                  // exact; "" when the file gives legs
  std::vector<std::string> warnings;   // exact, in order
};

void expect_file(const folder_report &report, const file_case &c) {
  SCOPED_TRACE(c.file);
  const folder_file *f = find_file(report, c.file);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(c.legs, f->legs);
  EXPECT_EQ(c.reason, f->reason);
  EXPECT_EQ(c.warnings, f->warnings);
}

// The fixture folder: one file per reason, and files that give legs with and without warnings.
TEST_F(FolderCheck, FixtureFilesGiveTheirLegsOrTheirTrueReason) {
  const file_case cases[] = {
      {"good.csv", 3, "", {}},
      {"short_leg.csv", 1, "", {}},
      {"empty.csv", 0, "the file is empty", {}},
      {"lf_only.csv", 0,
       "the lines end in LF alone; the empty line after the header must be CR LF CR LF", {}},
      {"no_blank.csv", 0, "no empty line (CR LF CR LF) after the header", {}},
      {"nul_header.csv", 0,
       "a NUL byte stands in the header (line 1), before the empty line that ends it", {}},
      {"no_mark.csv", 0,
       "no marked score: no round holds a checkout in parentheses or with a minus sign, so no "
       "leg has a winner",
       {}},
      {"no_leg_end.csv", 0,
       "no leg-end line (a line that begins with D), so no leg is ever closed", {}},
      {"lower_d.csv", 0,
       "no leg-end line: the legs end with a lower-case d (line 9), the reader needs a capital D",
       {}},
      {"not_closed.csv", 0, "no leg-end line follows a leg with a marked score", {}},
      {"semicolon.csv", 0, "the fields are separated by \";\" (line 4), not by plain commas", {}},
      {"tab.csv", 0, "the fields are separated by tabs (line 4), not by plain commas", {}},
      {"comma_space.csv", 0,
       "the fields are separated by a comma and a space (line 4); the reader needs plain commas "
       "with nothing after them",
       {}},
      {"utf16.csv", 0,
       "the file is saved as UTF-16 (little-endian); save it in the system's code page (ANSI) "
       "instead",
       {}},
      {"round_101.csv", 0,
       "the only marked score stands in round 101 (line 5); rounds above 100 are not read", {}},
      {"no_start.csv", 1, "",
       {"line 5: no start-score line (such as \",501,501\") comes before this leg; 1 won leg is "
        "listed at start score 0"}},
      {"empty_name.csv", 1, "",
       {"line 1: player 2's name is empty (\"\" in quotes); 1 won leg is listed under an empty "
        "name"}},
  };
  folder_report report;
  build_folder_report(fixture_folder().c_str(), &report);
  ASSERT_EQ(FOLDER_LISTED, report.state);
  ASSERT_EQ(sizeof cases / sizeof cases[0], report.files.size());
  for (const file_case &c : cases) expect_file(report, c);
  EXPECT_EQ(6, report.legs);
  EXPECT_EQ(0, folder_report_exit_code(report));
  EXPECT_TRUE(report.skipped.empty());
  EXPECT_EQ("", folder_problem(report));

  // Players by name, then start score: Eve's two 501 legs took 5 and 3 visits for 1002
  // points; Finn won a 301 leg in three visits; Gus's leg scores 140 of its 501; Max's leg had
  // no start-score line; the empty name won at 301.
  modelled m;
  model_of(report, &m);
  ASSERT_EQ(5u, m.model.players.size());
  EXPECT_EQ("", m.model.players[0].name);
  EXPECT_EQ("Eve", m.model.players[1].name);
  const report_start *eve = find_start(m.model, "Eve", 501);
  ASSERT_NE(nullptr, eve);
  EXPECT_EQ(2, eve->figures.legs);
  EXPECT_EQ(8, eve->figures.visits_total);
  EXPECT_EQ(1002, eve->figures.points_total);
  EXPECT_EQ(0, eve->figures.not_adding);
  const report_start *finn = find_start(m.model, "Finn", 301);
  ASSERT_NE(nullptr, finn);
  EXPECT_EQ(1, finn->figures.legs);
  EXPECT_EQ(3, finn->figures.visits_total);
  const report_start *gus = find_start(m.model, "Gus", 501);
  ASSERT_NE(nullptr, gus);
  EXPECT_EQ(1, gus->figures.not_adding);
  const report_start *max = find_start(m.model, "Max", 0);
  ASSERT_NE(nullptr, max);
  EXPECT_EQ(1, max->figures.not_adding);
  ASSERT_NE(nullptr, find_start(m.model, "", 301));

  std::string text = format_folder_report(report);
  // Eve: legs of 100.20 and 167.00, a mean of 133.60; 1002 points in 8 visits, 125.25.
  EXPECT_NE(std::string::npos, text.find("  Eve          501     2        133.60            125.25\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("17 files, 4 with won legs, 6 won legs in all\n")) << text;
}

// Each record knows its file and its leg number there; the records stand in the plug-in's
// order, which is the scan's.
TEST_F(FolderCheck, RecordsKeepTheirSourceFileAndLegNumberInThePluginsOrder) {
  folder_report report;
  build_folder_report(fixture_folder().c_str(), &report);
  plugin_context ctx;
  std::memset(&ctx, 0, sizeof ctx);
  ASSERT_EQ(1, scan_match_folder(fixture_folder().c_str(), &ctx));
  ASSERT_EQ(static_cast<size_t>(ctx.record_count), report.records.size());
  std::vector<int> next_leg(report.files.size(), 1);
  int expected_file = 0;
  for (size_t i = 0; i < report.records.size(); ++i) {
    const folder_leg &leg = report.records[i];
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(0, std::memcmp(&ctx.records[i], &leg.record, sizeof leg.record));
    ASSERT_GE(leg.file, expected_file);  // files in listing order
    expected_file = leg.file;
    EXPECT_EQ(next_leg[leg.file]++, leg.leg_in_file);
  }
  for (size_t f = 0; f < report.files.size(); ++f)
    EXPECT_EQ(report.files[f].legs, next_leg[f] - 1) << report.files[f].name;
  modelled m;
  model_of(report, &m);
  // Every leg is in one player and counted at its start score.
  int in_players = 0;
  for (const report_player &p : m.model.players) {
    for (const report_start &st : p.starts) {
      int at_start = 0;
      for (int r : p.legs)
        if (report.records[static_cast<size_t>(r)].record.start_score == st.start_score) ++at_start;
      EXPECT_EQ(st.figures.legs, at_start) << p.name << " " << st.start_score;
      in_players += st.figures.legs;
    }
  }
  EXPECT_EQ(ctx.record_count, in_players);
  clear_record_library(&ctx);
}

// Reasons and warnings for texts that the fixture folder does not show, each file alone in the
// folder of the test.
TEST_F(FolderCheck, ReasonsAndWarningsFromSmallFiles) {
  const file_case cases[] = {
      {"nothing.csv", 0, "nothing follows the empty line after the header", {}},
      {"no_rounds.csv", 0, "no round lines (lines that begin with a round number)", {}},
      {"nul_cut.csv", 0,
       "a NUL byte at the start of line 4 ends the body early; nothing after it is read", {}},
      {"nul_first.csv", 0, "a NUL byte ends the body at its first line (line 3)", {}},
      {"cr_only.csv", 0,
       "the lines end in CR alone; the empty line after the header must be CR LF CR LF", {}},
      {"no_blank.csv", 0, "no empty line (CR LF CR LF) after the header", {}},
      {"utf16be.csv", 0,
       "the file is saved as UTF-16 (big-endian); save it in the system's code page (ANSI) "
       "instead",
       {}},
      {"utf32.csv", 0,
       "the file is saved as UTF-32 (little-endian); save it in the system's code page (ANSI) "
       "instead",
       {}},
      {"huge_round.csv", 0,
       "the only marked score stands on line 4, whose round number is too large to read; rounds "
       "above 100 are not read",
       {}},
      // 40000 is stored as a negative 16-bit score, so it marks its player.
      {"wrapped.csv", 1, "",
       {"line 4: a score outside -32768 to 32767 is kept as its low 16 bits, which changes it"}},
      {"no_names.csv", 1, "",
       {"line 1: the first line holds no comma, so no player name is read; 1 won leg is listed "
        "under an empty name"}},
      {"empty_name2.csv", 2, "",
       {"line 1: player 2's name is empty; 2 won legs are listed under an empty name"}},
      {"long_name.csv", 1, "",
       {"line 1: player 1's name is longer than 63 bytes and is cut to its first 63"}},
      {"mixed.csv", 1, "",
       {"line 5: round 101 is above 100 and is not read (2 such lines)",
        "line 8: a line that begins with a lower-case d ends no leg",
        "the last leg has a marked score but no leg-end line (D) closes it; it is not kept"}},
      {"cut_after.csv", 1, "",
       {"line 6: a NUL byte at the start of the line ends the body; nothing after it is read"}},
  };
  const std::string texts[] = {
      "a,b\r\n\r\n",
      "a,b\r\n\r\n,501,501\r\nD\r\n",
      bytes("a,b\r\n\r\n,501,501\r\n\0\r\n1,(501),0\r\nD\r\n"),
      bytes("a,b\r\n\r\n\0x"),
      "a,b\r\r,501\r1,(40)\rD\r",
      "a,b\r\nno blank line\r\n",
      bytes("\0a\0,\0b\0\r\0\n\0\r\0\n\0,\0" "5\0" "0\0" "1"),
      bytes("\xFF\xFE\0\0a\0\0\0,\0\0\0"),
      "a,b\r\n\r\n,501,501\r\n3000000000,(40)\r\nD\r\n",
      "a,b\r\n\r\n,501,501\r\n1,40000,0\r\nD\r\n",
      "Just a title\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n",
      "Ev,A\r\n\r\n,501,501\r\n1,5,496,(501)\r\nD\r\n1,5,496,(501)\r\nD\r\n",
      "Ev," + std::string(70, 'n') + ",,Bo\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n",
      "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\n101,(9)\r\n102,5\r\nD\r\nd\r\n1,(501)\r\n",
      bytes("Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n\0" "1,(501)\r\nD\r\n"),
  };
  static_assert(sizeof cases / sizeof cases[0] == sizeof texts / sizeof texts[0], "one text each");
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    std::string dir = make_temp_folder("x7r_check_small");
    write_bytes(dir + "\\" + cases[i].file, texts[i]);
    folder_report report;
    build_folder_report(dir.c_str(), &report);
    ASSERT_EQ(1u, report.files.size()) << cases[i].file;
    expect_file(report, cases[i]);
    EXPECT_EQ(cases[i].legs > 0 ? 0 : 1, folder_report_exit_code(report)) << cases[i].file;
  }
}

// A file that another program holds open without sharing can't be read: the check says so.
TEST_F(FolderCheck, FileHeldOpenElsewhere) {
  std::string dir = make_temp_folder("x7r_check_locked");
  write_bytes(dir + "\\a.csv", "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n");
  write_bytes(dir + "\\b.csv", "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n");
  HANDLE locked = CreateFileA((dir + "\\b.csv").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, locked);
  folder_report report;
  build_folder_report(dir.c_str(), &report);
  CloseHandle(locked);
  expect_file(report, {"a.csv", 1, "", {}});
  expect_file(report, {"b.csv", 0,
                       "another program holds the file open and lets no one else read it", {}});
}

// A name the ANSI code page can't hold: the ANSI listing shows "?" for the lost characters,
// and the plug-in can't open the file by that name.
TEST_F(FolderCheck, FileNameOutsideTheAnsiCodePage) {
  const wchar_t kName[] = L"\x8A66\x5408.csv";  // "試合.csv"
  BOOL lost = FALSE;
  char ansi[32];
  WideCharToMultiByte(CP_ACP, 0, kName, -1, ansi, sizeof ansi, nullptr, &lost);
  if (!lost) GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds the name";
  std::string dir = make_temp_folder("x7r_check_wide_name");
  std::wstring wide_dir(dir.begin(), dir.end());
  HANDLE f = CreateFileW((wide_dir + L"\\" + kName).c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  const char text[] = "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n";
  DWORD wrote = 0;
  WriteFile(f, text, sizeof text - 1, &wrote, nullptr);
  CloseHandle(f);
  folder_report report;
  build_folder_report(dir.c_str(), &report);
  ASSERT_EQ(1u, report.files.size());
  EXPECT_EQ(0, report.files[0].legs);
  EXPECT_EQ("the file name holds characters that the system's code page (" +
                std::to_string(GetACP()) +
                ") cannot represent, so the plug-in cannot open it; rename the file",
            report.files[0].reason);
  DeleteFileW((wide_dir + L"\\" + kName).c_str());
}

// A folder path padded with "\." components names the same folder, so its length can be set
// at will: the plug-in skips a file whose full path passes 259 characters, and a folder that
// leaves no room for "\*.csv".
TEST_F(FolderCheck, PathsOverTheLimit) {
  std::string base = make_temp_folder("x7r_check_long");
  if ((MAX_PATH - 7 - base.size()) % 2) base = make_temp_folder("x7r_check_long_");
  write_bytes(base + "\\a.csv", "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n");
  write_bytes(base + "\\ab.csv", "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n");
  std::string longest = base;
  while (longest.size() < MAX_PATH - 7) longest += "\\.";
  ASSERT_EQ(static_cast<size_t>(MAX_PATH - 7), longest.size());
  folder_report report;
  build_folder_report(longest.c_str(), &report);
  ASSERT_EQ(FOLDER_LISTED, report.state);
  expect_file(report, {"a.csv", 1, "", {}});
  expect_file(report, {"ab.csv", 0,
                       "the full path is 260 characters, over the 259 of Windows' path limit "
                       "(MAX_PATH: 260 bytes with the ending NUL); the plug-in skips the file "
                       "(move the folder higher up, or shorten the name)",
                       {}});
  EXPECT_EQ(0, folder_report_exit_code(report));

  std::string too_long = longest + "\\";
  build_folder_report(too_long.c_str(), &report);
  EXPECT_EQ(FOLDER_TOO_LONG, report.state);
  EXPECT_EQ(2, folder_report_exit_code(report));
  EXPECT_EQ("The folder's path is too long: the plug-in lists \"<folder>\\*.csv\" within the "
            "259 characters of Windows' path limit (MAX_PATH: 260 bytes with the ending NUL), "
            "and " + too_long + " leaves no room for it",
            folder_problem(report));
}

// Names that "*.csv" matches only through their short names, and folders named like match
// files, are named with the reason they are not read; the match files are read as before.
TEST_F(FolderCheck, EntriesThatAreNoMatchFilesAreNamedAndNotRead) {
  std::string dir = make_temp_folder("x7r_check_backups");
  const std::string legs = "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n";
  const char *const read[] = {"league.csv", "UPPER.CSV"};
  const char *const not_read[] = {"league.csv~", "league.csvx", "copy.csv1", "Long name.csvx"};
  for (const char *name : read) write_bytes(dir + "\\" + name, legs);
  for (const char *name : not_read) write_bytes(dir + "\\" + name, legs);
  CreateDirectoryA((dir + "\\old.csv").c_str(), nullptr);

  folder_report report;
  build_folder_report(dir.c_str(), &report);
  ASSERT_EQ(2u, report.files.size());
  EXPECT_EQ(listed_csv_files(dir),
            (std::vector<std::string>{report.files[0].name, report.files[1].name}));
  for (const char *name : read) expect_file(report, {name, 1, "", {}});
  EXPECT_EQ(2, report.legs);
  bool folder_named = false;
  for (const folder_skip &s : report.skipped) {
    SCOPED_TRACE(s.name);
    if (s.name == "old.csv") {
      folder_named = true;
      EXPECT_EQ("a folder, not a file", s.reason);
      continue;
    }
    bool known = false;
    for (const char *name : not_read) known = known || s.name == name;
    EXPECT_TRUE(known);
    if (s.short_name.empty())
      EXPECT_EQ("the name does not end in .csv", s.reason);
    else
      EXPECT_EQ("the name does not end in .csv; the listing matched it through its short name " +
                    s.short_name,
                s.reason);
  }
  EXPECT_TRUE(folder_named);
  std::string text = format_folder_report(report);
  for (const folder_skip &s : report.skipped) {
    size_t line = text.find("\n  " + s.name + " ");
    ASSERT_NE(std::string::npos, line) << text;
    size_t end = text.find('\n', line + 1);
    std::string row = text.substr(line + 1, end - line - 1);
    EXPECT_EQ(row.size() - s.reason.size() - 10, row.rfind("not read: " + s.reason)) << row;
  }
}

TEST_F(FolderCheck, FoldersThatCannotBeCheckedAndFoldersWithoutMatchFiles) {
  std::string dir = make_temp_folder("x7r_check_states");
  std::string empty = dir + "\\empty";
  CreateDirectoryA(empty.c_str(), nullptr);
  std::string text_only = dir + "\\text_only";
  CreateDirectoryA(text_only.c_str(), nullptr);
  write_bytes(text_only + "\\notes.txt", "Ev,A,,B\r\n\r\n,501,501\r\n1,(501)\r\nD\r\n");
  std::string no_legs = dir + "\\no_legs";
  CreateDirectoryA(no_legs.c_str(), nullptr);
  write_bytes(no_legs + "\\a.csv", "");
  std::string file = dir + "\\file.csv";
  write_bytes(file, "");
  struct state_case {
    std::string folder;
    int state;
    int exit_code;
    std::string problem;
  };
  const state_case cases[] = {
      {dir + "\\missing", FOLDER_NOT_FOUND, 2, "The folder " + dir + "\\missing does not exist"},
      {dir + "\\missing\\deeper", FOLDER_NOT_FOUND, 2,
       "The folder " + dir + "\\missing\\deeper does not exist"},
      {file, FOLDER_IS_FILE, 2,
       file + " is a file, not a folder; give the folder that holds the match files"},
      {empty, FOLDER_NO_CSV, 1, "No .csv file is in the folder " + empty},
      {text_only, FOLDER_NO_CSV, 1, "No .csv file is in the folder " + text_only},
      {no_legs, FOLDER_LISTED, 1, ""},
  };
  for (const state_case &c : cases) {
    SCOPED_TRACE(c.folder);
    folder_report report;
    build_folder_report(c.folder.c_str(), &report);
    EXPECT_EQ(c.state, report.state);
    EXPECT_EQ(c.exit_code, folder_report_exit_code(report));
    EXPECT_EQ(c.problem, folder_problem(report));
  }
}

}  // namespace
