// The folder check over files that the plug-in's reader takes or refuses for different reasons.
#include <gtest/gtest.h>

#include <string>

#include "records/record_library.h"
#include "tools/hostsim/lib/folder_check.h"
#include "tools/hostsim/lib/hostsim.h"

namespace {
const match_reader kReader = {read_match_file, clear_record_library};

std::string copy_check_fixtures() {
  std::string dir = hostsim_temp_folder("check");
  std::string from = std::string(X7R_FIXTURES_DIR) + "/games/check";
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((from + "/*.csv").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return dir;
  do {
    hostsim_copy_file(from + "/" + found.cFileName, dir);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return dir;
}

struct file_case {
  const char *file;
  int legs;
  const char *reason;  // a part of the reason; null when the file gives legs
};

const file_case kFiles[] = {
    {"good.csv", 3, nullptr},
    {"short_leg.csv", 1, nullptr},
    {"empty.csv", 0, "empty"},
    {"lf_only.csv", 0, "LF alone"},
    {"no_blank.csv", 0, "no empty line"},
    {"nul_header.csv", 0, "NUL byte stands in the header"},
    {"no_mark.csv", 0, "no marked score"},
    {"no_leg_end.csv", 0, "no leg-end line (a line that begins with D)"},
    {"lower_d.csv", 0, "lower-case d"},
    {"not_closed.csv", 0, "no leg-end line follows a leg with a marked score"},
};

TEST(FolderCheck, CountsEachFilesLegsAndSaysWhyAFileGivesNone) {
  std::string dir = copy_check_fixtures();
  check_report report;
  check_folder(dir.c_str(), kReader, &report);
  ASSERT_TRUE(report.listed);
  ASSERT_EQ(sizeof kFiles / sizeof kFiles[0], report.files.size());
  for (const file_case &c : kFiles) {
    SCOPED_TRACE(c.file);
    const check_file *found = nullptr;
    for (const check_file &f : report.files)
      if (f.file == c.file) found = &f;
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(c.legs, found->legs);
    if (c.reason)
      EXPECT_NE(std::string::npos, found->reason.find(c.reason)) << found->reason;
    else
      EXPECT_EQ("", found->reason);
  }
  EXPECT_EQ(4, report.legs);

  // Players by name, then start score: Eve's two 501 legs took 5 and 3 visits for 1002
  // points; Finn won a 301 leg in three visits; Gus's leg scores 140 of its 501.
  ASSERT_EQ(3u, report.players.size());
  const check_player &eve = report.players[0], &finn = report.players[1], &gus = report.players[2];
  EXPECT_EQ("Eve", eve.name);
  EXPECT_EQ(501, eve.start_score);
  EXPECT_EQ(2, eve.legs);
  EXPECT_EQ(8, eve.visits);
  EXPECT_EQ(1002, eve.points);
  EXPECT_EQ(0, eve.not_adding);
  EXPECT_EQ("Finn", finn.name);
  EXPECT_EQ(301, finn.start_score);
  EXPECT_EQ(1, finn.legs);
  EXPECT_EQ(3, finn.visits);
  EXPECT_EQ("Gus", gus.name);
  EXPECT_EQ(1, gus.not_adding);

  std::string text = check_format(report);
  EXPECT_NE(std::string::npos, text.find("125.25")) << text;  // Eve: 1002 points in 8 visits
}

TEST(FolderCheck, AFolderThatCannotBeListed) {
  check_report report;
  check_folder("Z:\\no\\such\\folder\\here", kReader, &report);
  EXPECT_FALSE(report.listed);
  EXPECT_TRUE(report.files.empty());
}

// Reasons from the bytes alone, for the cases that the fixture files do not show.
TEST(FolderCheck, ReasonsFromTheText) {
  struct text_case {
    std::string text;
    int32_t read_result;
    const char *reason;
  };
  const text_case cases[] = {
      {"a,b\r\n\r\n", 1, "nothing follows"},
      {"a,b\r\n\r\n,501,501\r\nD\r\n", 1, "no round lines"},
      {std::string("a,b\r\n\r\n,501,501\r\n") + '\0' + "\r\n1,(501),0\r\nD\r\n", 1,
       "NUL byte at the start of a line ends the body"},
      // 40000 is stored as a negative 16-bit score, so it marks its player.
      {"a,b\r\n\r\n,501,501\r\n1,40000,0\r\nD\r\n", 1, "no won leg"},
      {"a,b\r\n\r\n,501\r\n", 0, "could not be read"},
      {"a,b\r\nno blank line\r\n", 1, "no empty line"},
  };
  for (const text_case &c : cases)
    EXPECT_NE(std::string::npos, check_reason(c.text, c.read_result).find(c.reason))
        << c.reason << ": " << check_reason(c.text, c.read_result);
}

TEST(FolderCheck, RecordFiguresStopAtTheMarkedScore) {
  match_record r = {};
  const int16_t rounds[] = {100, 140, 180, -81, 60};
  for (int k = 0; k < 5; ++k) r.rounds[k] = rounds[k];
  int visits;
  long points;
  check_record_figures(r, &visits, &points);
  EXPECT_EQ(4, visits);
  EXPECT_EQ(501, points);
}
}  // namespace
