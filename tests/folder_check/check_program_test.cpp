// x7r_ghost_check.exe as a user and the demo run it: options, exit codes, the short listing,
// the report's text; and the display widths behind that text.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "check_support.h"
#include "records/match_folder.h"
#include "records/record_library.h"
#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/report_text.h"

namespace {
struct CheckProgram : ::testing::Test {
  void TearDown() override { remove_temp_folders(); }
};

size_t count_of(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string usage_head() {
  return "Usage: x7r_ghost_check [--list] [--html FILE] [--json FILE] [--lang en|ja] FOLDER\n";
}

TEST_F(CheckProgram, OptionsAndUsageErrors) {
  struct option_case {
    std::vector<std::string> args;
    int exit_code;
    std::string out_start;  // what the standard output begins with
    std::string err_start;  // what the standard error begins with
  };
  const option_case cases[] = {
      {{"--help"}, 0, usage_head(), ""},
      {{"-h"}, 0, usage_head(), ""},
      {{"--version"}, 0, "x7r_ghost_check " X7R_VERSION "\n", ""},
      {{"--bogus"}, 2, "", "x7r_ghost_check: Unknown option --bogus\n" + usage_head()},
      {{"--list", "-x", "."}, 2, "", "x7r_ghost_check: Unknown option -x\n" + usage_head()},
      {{}, 2, "", "x7r_ghost_check: No folder given\n" + usage_head()},
      {{"--list"}, 2, "", "x7r_ghost_check: No folder given\n" + usage_head()},
      {{"a", "b"}, 2, "", "x7r_ghost_check: Give one folder only\n" + usage_head()},
      {{".", "--html"}, 2, "", "x7r_ghost_check: --html needs a file name\n" + usage_head()},
      {{"--json"}, 2, "", "x7r_ghost_check: --json needs a file name\n" + usage_head()},
      {{"--json", "", "."}, 2, "", "x7r_ghost_check: --json needs a file name\n" + usage_head()},
  };
  for (const option_case &c : cases) {
    std::string joined;
    for (const std::string &a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    program_run run = run_check_program(c.args);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_EQ(0u, run.out.find(c.out_start)) << run.out;
    if (c.out_start.empty()) {
      EXPECT_EQ("", run.out);
    }
    EXPECT_EQ(0u, run.err.find(c.err_start)) << run.err;
    if (c.err_start.empty()) {
      EXPECT_EQ("", run.err);
    }
    // The usage is printed once, wherever it goes.
    EXPECT_LE(count_of(run.out + run.err, "Usage:"), 1u);
  }
  // The version is the project's, a dotted triple.
  unsigned major, minor, patch;
  EXPECT_EQ(3, std::sscanf(X7R_VERSION, "%u.%u.%u", &major, &minor, &patch));
}

// The folder's three ways of not being a folder of match files, as the program tells them.
TEST_F(CheckProgram, FolderErrorsAndAFolderWithoutMatchFiles) {
  std::string dir = make_temp_folder("x7r_check_program_states");
  std::string file = dir + "\\a.txt";
  write_bytes(file, "text");
  std::string empty = dir + "\\empty";
  CreateDirectoryA(empty.c_str(), nullptr);
  struct folder_case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;
  };
  const folder_case cases[] = {
      {{dir + "\\missing"}, 2, "", "x7r_ghost_check: The folder " + dir + "\\missing does not exist\n"},
      {{file}, 2, "",
       "x7r_ghost_check: " + file + " is a file, not a folder; give the folder that holds the "
       "match files\n"},
      {{empty}, 1,
       "Folder check of " + empty + "\nNo .csv file is in the folder " + empty + "\n", ""},
      {{"--list", empty}, 1, "", ""},
      {{"--list", dir + "\\missing"}, 2, "",
       "x7r_ghost_check: The folder " + dir + "\\missing does not exist\n"},
  };
  for (const folder_case &c : cases) {
    SCOPED_TRACE(c.args.back());
    program_run run = run_check_program(c.args);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_EQ(c.out, run.out);
    EXPECT_EQ(c.err, run.err);
  }
}

// --html and --json write the report of the same reading as the text; a file that can't be
// written is an error, never a silent success.
TEST_F(CheckProgram, HtmlAndJsonReportsOfTheSameReading) {
  const std::string folder = fixture_folder();
  const std::string dir = make_temp_folder("x7r_check_program_reports");
  const std::string html = dir + "\\report.html";
  const std::string json = dir + "\\report.json";
  program_run plain = run_check_program({folder});
  program_run run = run_check_program({"--html", html, "--json", json, folder});
  EXPECT_EQ(plain.exit_code, run.exit_code);
  // The text, then the full path of each report written.
  EXPECT_EQ(plain.out + "The report is written to " + html + "\nThe figures are written to " +
                json + "\n",
            run.out);
  EXPECT_EQ("", run.err);
  const std::string page = read_all(html);
  const std::string figures = read_all(json);
  EXPECT_EQ(0u, page.find("<!DOCTYPE html>")) << page.substr(0, 80);
  ASSERT_FALSE(figures.empty());
  EXPECT_EQ('{', figures[0]);
  // Every file the --list reading gives is in the JSON with the same count of legs.
  program_run list = run_check_program({"--list", folder});
  std::istringstream lines(list.out);
  std::string line;
  int files = 0;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    ASSERT_NE(std::string::npos, tab);
    const std::string entry = "\"name\":\"" + line.substr(tab + 1) + "\",\"legs\":" + line.substr(0, tab);
    EXPECT_NE(std::string::npos, figures.find(entry)) << entry;
    ++files;
  }
  EXPECT_GT(files, 3);

  struct bad_case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string missing = dir + "\\no such folder\\r.html";
  const bad_case bad[] = {
      {{"--html", missing, folder}, "x7r_ghost_check: The report could not be written to " + missing + "\n"},
      {{"--json", missing, folder}, "x7r_ghost_check: The figures could not be written to " + missing + "\n"},
  };
  for (const bad_case &c : bad) {
    SCOPED_TRACE(c.args[0]);
    program_run r = run_check_program(c.args);
    EXPECT_EQ(2, r.exit_code);
    EXPECT_EQ(c.err, r.err);
  }
}

// --list names each match file in the plug-in's reading order with its won legs, so a record
// index of the scan can be traced to its file by the per-file counts.
TEST_F(CheckProgram, ListGivesEachFilesLegsInThePluginsOrder) {
  const std::string folder = fixture_folder();
  program_run run = run_check_program({"--list", folder});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ("", run.err);

  std::vector<std::string> names;
  std::vector<int> counts;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t tab = line.find('\t');
    ASSERT_NE(std::string::npos, tab) << line;
    ASSERT_EQ(std::string::npos, line.find('\t', tab + 1)) << line;
    ASSERT_EQ(std::string::npos, line.find('\r')) << line;
    const std::string number = line.substr(0, tab);
    ASSERT_FALSE(number.empty());
    ASSERT_EQ(std::string::npos, number.find_first_not_of("0123456789")) << line;
    counts.push_back(std::stoi(number));
    names.push_back(line.substr(tab + 1));
  }
  EXPECT_EQ(listed_csv_files(folder), names);

  // The scan's records are the files' records one file after another, in that order.
  plugin_context all;
  std::memset(&all, 0, sizeof all);
  ASSERT_EQ(1, scan_match_folder(folder.c_str(), &all));
  int index = 0;
  for (size_t f = 0; f < names.size(); ++f) {
    plugin_context one;
    std::memset(&one, 0, sizeof one);
    read_match_file((folder + "\\" + names[f]).c_str(), &one);
    EXPECT_EQ(one.record_count, counts[f]) << names[f];
    for (int i = 0; i < one.record_count && index < all.record_count; ++i, ++index)
      EXPECT_EQ(0, std::memcmp(&one.records[i], &all.records[index], sizeof(match_record)))
          << names[f] << " leg " << i + 1;
    clear_record_library(&one);
  }
  EXPECT_EQ(all.record_count, index);
  clear_record_library(&all);
}

// The whole report of a small folder, as a user reads it.
TEST_F(CheckProgram, ReportTextOfASmallFolder) {
  std::string dir = make_temp_folder("x7r_check_program_text");
  write_bytes(dir + "\\one.csv",
              "Ev,Al,,Bea\r\n\r\n,501,501\r\n1,180,321,60,441\r\n2,180,141,60,381\r\n"
              "3,(141),0,,381\r\nD\r\n");
  write_bytes(dir + "\\two.csv",
              "Ev,Al,,Bea\r\n\r\n,301,301\r\n1,100,201,60,241\r\n2,1,200,(241),0\r\nD\r\n"
              ",501,501\r\n1,100,401,(501),0\r\nD\r\n");
  write_bytes(dir + "\\three.csv", "Ev,Al,,Bea\n\n,501,501\n1,(501)\nD\n");
  program_run run = run_check_program({dir});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ("", run.err);
  std::string files;
  for (const std::string &name : listed_csv_files(dir)) {
    if (name == "one.csv") files += "  one.csv                 1 won leg\n";
    // Both of its legs are kept and counted, and flagged: they cannot have been thrown.
    if (name == "two.csv")
      files += "  two.csv                 2 won legs\n"
               "      leg 1 (Bea): round 2 checks out 241, which three darts ending on a double "
               "cannot score; it is replayed as recorded\n"
               "      leg 2 (Bea): the leg checks out 501 in one visit, which three darts cannot "
               "do; it is replayed as recorded\n";
    if (name == "three.csv")
      files += "  three.csv               0 won legs: the lines end in LF alone; the empty line "
               "after the header must be CR LF CR LF\n";
  }
  EXPECT_EQ("Folder check of " + dir + "\n" + files +
                "3 files, 2 with won legs, 3 won legs in all\n"
                "\n"
                "  Player  Start  Legs  Mean of legs  Points per visit\n"
                "  Al        501     1        167.00            167.00\n"
                "  Bea       301     1        150.50            150.50\n"
                "  Bea       501     1        501.00            501.00\n"
                "  Mean of legs: each leg's 3-dart average, averaged over the legs (the ghost replays one "
                "leg at a time; the HTML and JSON reports' average). Points per visit: all points "
                "over all visits.\n",
            run.out);
}

TEST(CheckText, DisplayWidthsByCodePage) {
  struct width_case {
    const char *text;
    unsigned code_page;
    int width;
  };
  const width_case cases[] = {
      {"Tom Reed", 1252, 8},
      {"", 1252, 0},
      {"Ren\xe9", 1252, 4},                      // "René": one column for é
      {"\x93\xfa\x96\x7b", 932, 4},              // "日本": two double-byte characters, 2 each
      {"\xb1\xdd", 932, 2},                      // half-width katakana: 1 each
      {"Ann \x8e\x52\x93\x63", 932, 8},          // "Ann 山田"
      {"e\xcc\x81", 65001, 1},                   // e and a combining acute accent
      {"\xf0\xa0\x80\x8b", 65001, 2},            // U+2000B, beyond the 16-bit range
      {"\xef\xbc\xa1", 65001, 2},                // full-width A
  };
  for (const width_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.width, display_width(c.text, c.code_page));
    EXPECT_EQ(c.width + 3, display_width(pad_to_width(c.text, c.width + 3, c.code_page), c.code_page));
    EXPECT_EQ(c.text, pad_to_width(c.text, c.width, c.code_page));
  }
}

// In a report of Japanese names every row's start score ends in the same column on screen,
// though the names' byte lengths (UTF-8) or character counts (code page 932) differ from their
// widths; the file column is padded the same way.
TEST(CheckText, ColumnsAlignByDisplayWidth) {
  struct page_case {
    unsigned code_page;
    std::vector<std::string> names;
    std::string file;
  };
  const page_case pages[] = {
      {932, {"\x8e\x52\x93\x63 \x91\xbe\x98\x59", "Ann Hale", "\xb1\xdd"},  // 山田 太郎, アン
       "\x8e\x8e\x8d\x87.csv"},                                          // 試合.csv
      {65001,
       {"\xe5\xb1\xb1\xe7\x94\xb0 \xe5\xa4\xaa\xe9\x83\x8e", "Ann Hale", "Ren\xc3\xa9"},
       "\xe8\xa9\xa6\xe5\x90\x88.csv"},
  };
  for (const page_case &page : pages) {
    SCOPED_TRACE(page.code_page);
    folder_report report;
    report.folder = "C:\\m";
    report.state = FOLDER_LISTED;
    report.error = 0;
    report.code_page = page.code_page;
    report.legs = 3;
    folder_file file = {};
    file.name = page.file;
    file.legs = 3;
    report.files.push_back(file);
    for (const std::string &name : page.names) {
      folder_leg leg = {};
      std::memcpy(leg.record.name, name.data(), name.size());
      leg.record.start_score = 501;
      leg.record.rounds[0] = 180;
      leg.record.rounds[1] = 180;
      leg.record.rounds[2] = -141;
      compute_leg_figures(leg.record, &leg.figures);
      report.records.push_back(leg);
    }
    std::string text = format_folder_report(report);
    std::istringstream lines(text.substr(text.find("  Player")));
    std::string line;
    std::vector<int> ends;
    // The heading and the three rows; the notes below them are prose.
    while (std::getline(lines, line) && ends.size() < 4) {
      size_t at = line.find("Start");
      size_t end = at != std::string::npos ? at + 5 : line.find(" 501 ") + 4;
      ASSERT_LT(end, line.size()) << line;
      ends.push_back(display_width(line.substr(0, end), page.code_page));
    }
    ASSERT_EQ(4u, ends.size());
    for (int e : ends) EXPECT_EQ(ends[0], e) << text;
    // The file name (8 columns) is padded to the 20 columns of the file column.
    EXPECT_NE(std::string::npos, text.find("  " + page.file + std::string(16, ' ') + "3 won legs\n"))
        << text;
  }
}
}  // namespace

namespace {
// Under a Japanese code page (932) names in Japanese are read, counted and lined up like any
// other; a file or pipe gets them as the ANSI bytes they are. Runs in the Japanese locale entry,
// with the texts in English (the Japanese texts: check_user_test.cpp).
TEST_F(CheckProgram, JapaneseNamesInCodePage932) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932, not " << GetACP();
  std::string dir = make_temp_folder("x7r_check_japanese");
  const std::string file = "\x8e\x8e\x8d\x87.csv";            // 試合.csv
  const std::string yamada = "\x8e\x52\x93\x63 \x91\xbe\x98\x59";  // 山田 太郎
  write_bytes(dir + "\\" + file, "Ev," + yamada + ",,Ann\r\n\r\n,501,501\r\n1,180,321,60,441\r\n"
                                 "2,180,141,60,381\r\n3,(141),0,,381\r\nD\r\n");
  program_run run = run_check_program({"--lang", "en", dir});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ("", run.err);
  EXPECT_EQ("Folder check of " + dir + "\n"
            "  " + file + std::string(12, ' ') + "    1 won leg\n"
            "1 file, 1 with won legs, 1 won leg in all\n"
            "\n"
            "  Player     Start  Legs  Mean of legs  Points per visit\n"
            "  " + yamada + "    501     1        167.00            167.00\n"
            "  Mean of legs: each leg's 3-dart average, averaged over the legs (the ghost replays one "
            "leg at a time; the HTML and JSON reports' average). Points per visit: all points "
            "over all visits.\n",
            run.out);
  program_run list = run_check_program({"--list", dir});
  EXPECT_EQ("1\t" + file + "\n", list.out);
}
}  // namespace
