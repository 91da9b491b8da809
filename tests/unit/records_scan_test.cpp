// Reading match files from disk and scanning folders: the worked file through read_match_file,
// files that can't be read, the file closed on every path, folder listings (capitals,
// subfolders, order, replacement, long paths), the wait cursor given back, and allocation
// failure injected at every allocation of a scan in turn.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/context.h"
#include "plugin/memory.h"
#include "records/match_folder.h"
#include "records/record_library.h"
#include "support/support.h"

namespace {
// A fresh folder under %TEMP%, removed with everything in it at the end of the test.
struct temp_folder {
  std::string path;
};

std::string make_folder(const std::string &leaf) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string path = std::string(temp) + leaf;
  support_remove_tree(path);
  EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
  return path;
}

void write_file(const std::string &path, const std::string &bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f) << path;
  DWORD wrote = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(f);
  ASSERT_EQ(bytes.size(), wrote);
}

// A match file of legs numbered by id: leg id is won by player 1 (id > 0, round 1 "(id)"),
// by player 2 (id < 0, round 1 "(-id)" in column 4), or not won (id == 0). The id comes back as
// the record's round 1 score, negated for player 1's wins.
std::string match_text(const std::vector<int> &legs) {
  std::string text = "Ev,Alpha,,Beta\r\nsecond line\r\n\r\n,501,501\r\n";
  for (int id : legs) {
    if (id > 0) text += "1,(" + std::to_string(id) + "),0,5,496\r\nD\r\n";
    if (id < 0) text += "1,5,496,(" + std::to_string(-id) + "),0\r\nD\r\n";
    if (id == 0) text += "1,7,494,8,493\r\nD\r\n";
  }
  return text;
}

// The ids of the records in library order: player 1's win id, player 2's win -id.
std::vector<int> ids(const plugin_context &ctx) {
  std::vector<int> out;
  for (int i = 0; i < ctx.record_count; ++i) {
    const match_record &r = ctx.records[i];
    out.push_back(std::strcmp(r.name, "Alpha") == 0 ? -r.rounds[0] : r.rounds[0]);
  }
  return out;
}

struct MatchFiles : ::testing::Test {
  plugin_context ctx;
  mem_counters start;
  std::vector<std::string> folders;
  void SetUp() override {
    std::memset(&ctx, 0, sizeof ctx);
    start = mem_get_counters();
  }
  void TearDown() override {
    mem_fail_nth(0);
    clear_record_library(&ctx);
    mem_counters end = mem_get_counters();
    EXPECT_EQ(end.allocations - start.allocations, end.frees - start.frees) << "blocks leaked";
    for (const std::string &f : folders) support_remove_tree(f);
  }
  std::string folder(const std::string &leaf) {
    folders.push_back(make_folder(leaf));
    return folders.back();
  }
  void expect_exact_block() {
    EXPECT_EQ(ctx.record_count, ctx.record_capacity);
    EXPECT_EQ(ctx.record_count == 0, ctx.records == nullptr);
  }
};

// Listing order of folder's "*.csv" files, as the platform returns it.
std::vector<std::string> listing(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE h = FindFirstFileA((folder + "\\*.csv").c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
  } while (FindNextFileA(h, &entry));
  FindClose(h);
  return names;
}

std::vector<int> concat(std::vector<std::vector<int>> parts) {
  std::vector<int> out;
  for (const std::vector<int> &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<int> won(const std::vector<int> &legs) {
  std::vector<int> out;
  for (int id : legs)
    if (id != 0) out.push_back(id);
  return out;
}

// ---- read_match_file ----

TEST_F(MatchFiles, WorkedExampleFileGivesItsTwoRecords) {
  const std::string path = support_fixture("records/worked_example.csv");
  EXPECT_EQ(1, read_match_file(path.c_str(), &ctx));
  ASSERT_EQ(2, ctx.record_count);
  match_record want[2];
  std::memset(want, 0, sizeof want);
  std::strcpy(want[0].name, "Tom Reed");
  want[0].start_score = 301;
  want[0].rounds[0] = 60;
  want[0].rounds[1] = 100;
  want[0].rounds[2] = -141;
  std::strcpy(want[1].name, "Ann Hale");
  want[1].start_score = 301;
  want[1].rounds[0] = 100;
  want[1].rounds[1] = -201;
  EXPECT_EQ(0, std::memcmp(&want[0], &ctx.records[0], sizeof want[0]));
  EXPECT_EQ(0, std::memcmp(&want[1], &ctx.records[1], sizeof want[1]));
}

TEST_F(MatchFiles, ReaderOnlyAppendsAndClosesTheFileOnEveryPath) {
  std::string dir = folder("x7r_records_reader");
  struct file_case {
    const char *name;
    std::string bytes;
    int32_t result;
    std::vector<int> adds;
  };
  const file_case cases[] = {
      {"good.csv", match_text({3, 0, -4}), 1, {3, -4}},
      {"empty.csv", "", 0, {}},
      {"lf_only.csv", "Ev,Alpha,,Beta\n\n,501,501\n1,(40)\nD\n", 0, {}},
      {"no_body.csv", "Ev,Alpha,,Beta\r\n\r\n", 1, {}},
  };
  std::vector<int> expected;
  for (const file_case &c : cases) {
    std::string path = dir + "\\" + c.name;
    write_file(path, c.bytes);
    EXPECT_EQ(c.result, read_match_file(path.c_str(), &ctx)) << c.name;
    expected.insert(expected.end(), c.adds.begin(), c.adds.end());
    EXPECT_EQ(expected, ids(ctx)) << c.name;
    // No handle is left open: the file can be deleted at once.
    EXPECT_TRUE(DeleteFileA(path.c_str())) << c.name;
  }
  // A missing file is only reported, never created.
  const std::string missing = dir + "\\missing.csv";
  EXPECT_EQ(0, read_match_file(missing.c_str(), &ctx));
  EXPECT_EQ(expected, ids(ctx));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(missing.c_str()));
}

TEST_F(MatchFiles, NoMemoryForTheTextReadsNothingAndClosesTheFile) {
  std::string dir = folder("x7r_records_nomem");
  std::string path = dir + "\\a.csv";
  write_file(path, match_text({1, 2}));
  mem_counters before = mem_get_counters();
  mem_fail_nth(1);
  EXPECT_EQ(0, read_match_file(path.c_str(), &ctx));
  EXPECT_EQ(0, ctx.record_count);
  EXPECT_EQ(before.allocations, mem_get_counters().allocations);
  EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST_F(MatchFiles, FileOpenForWritingElsewhereIsStillRead) {
  std::string dir = folder("x7r_records_shared");
  std::string path = dir + "\\a.csv";
  write_file(path, match_text({1, 2}));
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  EXPECT_EQ(1, read_match_file(path.c_str(), &ctx));
  CloseHandle(writer);
  EXPECT_EQ((std::vector<int>{1, 2}), ids(ctx));
}

// ---- scan_match_folder ----

TEST_F(MatchFiles, ScanReadsFilesInListingOrderWithAnExactBlock) {
  std::string dir = folder("x7r_records_order");
  const std::vector<std::vector<int>> legs = {{1, 2, 0, -3}, {4, -5}, {6, 7, 8, 9, 10}};
  const char *const names[] = {"b.csv", "a.csv", "UPPER.CSV"};
  for (int i = 0; i < 3; ++i) write_file(dir + "\\" + names[i], match_text(legs[i]));
  write_file(dir + "\\notes.txt", match_text({99}));
  CreateDirectoryA((dir + "\\folder.csv").c_str(), nullptr);
  // Hidden and read-only files are read like any other.
  SetFileAttributesA((dir + "\\a.csv").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

  std::vector<int> expected;
  for (const std::string &name : listing(dir))
    for (int i = 0; i < 3; ++i)
      if (lstrcmpiA(name.c_str(), names[i]) == 0) expected = concat({expected, won(legs[i])});
  ASSERT_EQ(10u, expected.size());

  EXPECT_EQ(1, scan_match_folder(dir.c_str(), &ctx));
  EXPECT_EQ(expected, ids(ctx));
  expect_exact_block();
  // The same folder again: the same records, once.
  EXPECT_EQ(1, scan_match_folder(dir.c_str(), &ctx));
  EXPECT_EQ(expected, ids(ctx));
  expect_exact_block();
}

// "*.csv" also matches names through their 8.3 short names (always under Wine, on Windows on
// volumes that keep short names): only entries whose long name ends in ".csv", in any case,
// are read, in listing order.
TEST_F(MatchFiles, ScanReadsOnlyNamesEndingInCsv) {
  std::string dir = folder("x7r_records_long_names");
  struct name_case {
    const char *name;
    int id;
    bool read;
  };
  const name_case cases[] = {
      {"league.csv", 1, true},      {"league.csv~", 2, false},  {"league.csvx", 3, false},
      {"copy.csv1", 4, false},      {"Long name.csvx", 5, false}, {"UPPER.CSV", 6, true},
      {"mixed.CsV", 7, true},       {"a.csv.bak", 8, false},    {"x.csv.csv", 9, true},
  };
  for (const name_case &c : cases) write_file(dir + "\\" + c.name, match_text({c.id}));
  std::vector<int> expected;
  for (const std::string &name : listing(dir))
    for (const name_case &c : cases)
      if (c.read && name == c.name) expected.push_back(c.id);
  ASSERT_EQ(4u, expected.size());
  EXPECT_EQ(1, scan_match_folder(dir.c_str(), &ctx));
  EXPECT_EQ(expected, ids(ctx));
  expect_exact_block();
}

TEST_F(MatchFiles, SecondFolderReplacesTheFirst) {
  std::string one = folder("x7r_records_one");
  std::string two = folder("x7r_records_two");
  write_file(one + "\\m.csv", match_text({1, 2, 3}));
  write_file(two + "\\m.csv", match_text({-7}));
  EXPECT_EQ(1, scan_match_folder(one.c_str(), &ctx));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), ids(ctx));
  EXPECT_EQ(1, scan_match_folder(two.c_str(), &ctx));
  EXPECT_EQ((std::vector<int>{-7}), ids(ctx));
  expect_exact_block();
}

TEST_F(MatchFiles, FoldersThatYieldNothingLeaveAnEmptyLibrary) {
  std::string filled = folder("x7r_records_filled");
  write_file(filled + "\\m.csv", match_text({1}));
  std::string no_csv = folder("x7r_records_nocsv");
  write_file(no_csv + "\\m.txt", match_text({1}));
  std::string subfolder_only = folder("x7r_records_subonly");
  CreateDirectoryA((subfolder_only + "\\x.csv").c_str(), nullptr);
  std::string no_legs = folder("x7r_records_nolegs");
  write_file(no_legs + "\\m.csv", match_text({0, 0}));
  struct folder_case {
    std::string path;
    int32_t result;
  };
  const folder_case cases[] = {
      {filled + "\\does_not_exist", 0},
      {no_csv, 0},
      {subfolder_only, 1},
      {no_legs, 1},
  };
  for (const folder_case &c : cases) {
    ASSERT_EQ(1, scan_match_folder(filled.c_str(), &ctx));
    ASSERT_EQ(1, ctx.record_count);
    EXPECT_EQ(c.result, scan_match_folder(c.path.c_str(), &ctx)) << c.path;
    EXPECT_EQ(nullptr, ctx.records) << c.path;
    EXPECT_EQ(0, ctx.record_count) << c.path;
    EXPECT_EQ(0, ctx.record_capacity) << c.path;
  }
}

TEST_F(MatchFiles, UnreadableFileAmongReadableOnes) {
  std::string dir = folder("x7r_records_locked");
  write_file(dir + "\\a.csv", match_text({1, 2}));
  write_file(dir + "\\b.csv", match_text({3, 4}));
  write_file(dir + "\\c.csv", match_text({5}));
  // Held open with no sharing: the scan can't open it.
  HANDLE locked = CreateFileA((dir + "\\b.csv").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, locked);
  EXPECT_EQ(1, scan_match_folder(dir.c_str(), &ctx));
  CloseHandle(locked);
  std::vector<int> got = ids(ctx);
  std::sort(got.begin(), got.end());
  EXPECT_EQ((std::vector<int>{1, 2, 5}), got);
}

// A folder path padded with "\." components names the same folder, so its length can be set
// at will: the pattern "<folder>\*.csv" and each "<folder>\<name>" must fit in MAX_PATH bytes.
TEST_F(MatchFiles, PathsThatWouldNotFitAreRefused) {
  std::string base = folder("x7r_records_long");
  if ((MAX_PATH - 7 - base.size()) % 2) {
    folders.pop_back();
    support_remove_tree(base);
    base = folder("x7r_records_long_");
  }
  write_file(base + "\\a.csv", match_text({1}));    // path of 259 bytes at the longest folder
  write_file(base + "\\ab.csv", match_text({2}));   // 260: one too many
  std::string longest = base;  // 253 bytes: pattern of 259 bytes and its NUL
  while (longest.size() < MAX_PATH - 7) longest += "\\.";
  ASSERT_EQ(static_cast<size_t>(MAX_PATH - 7), longest.size());

  EXPECT_EQ(1, scan_match_folder(base.c_str(), &ctx));
  EXPECT_EQ(2, ctx.record_count);
  EXPECT_EQ(1, scan_match_folder(longest.c_str(), &ctx));
  EXPECT_EQ((std::vector<int>{1}), ids(ctx));
  expect_exact_block();
  std::string too_long = longest + "\\";
  EXPECT_EQ(0, scan_match_folder(too_long.c_str(), &ctx));
  EXPECT_EQ(nullptr, ctx.records);
  EXPECT_EQ(0, ctx.record_count);
  std::string far_too_long = longest + std::string(5000, 'x');
  EXPECT_EQ(0, scan_match_folder(far_too_long.c_str(), &ctx));
  EXPECT_EQ(0, ctx.record_count);
}

TEST_F(MatchFiles, CursorShownBeforeTheScanIsShownAfterIt) {
  std::string dir = folder("x7r_records_cursor");
  write_file(dir + "\\m.csv", match_text({1}));
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(cross, wait);
  const std::string paths[] = {dir, dir + "\\missing", dir + std::string(300, 'x')};
  for (const std::string &path : paths) {
    SetCursor(cross);
    ASSERT_EQ(cross, GetCursor());
    scan_match_folder(path.c_str(), &ctx);
    EXPECT_EQ(cross, GetCursor()) << path;
  }
  SetCursor(nullptr);
}

// Every allocation of a scan fails in turn: the first text block, each growth of the library,
// each later text block, the final trim. Whatever fails, nothing leaks, the legs read before
// the failure stay, and the scan goes on with the rest.
TEST_F(MatchFiles, AllocationFailureAtEveryStepOfAScan) {
  std::string dir = folder("x7r_records_faults");
  const std::vector<std::vector<int>> legs = {{1, 2, 3}, {4, 0, -5}, {6, 7, 8, 9}};
  for (int i = 0; i < 3; ++i)
    write_file(dir + "\\f" + std::to_string(i) + ".csv", match_text(legs[i]));

  mem_counters before = mem_get_counters();
  ASSERT_EQ(1, scan_match_folder(dir.c_str(), &ctx));
  const std::vector<int> full = ids(ctx);
  ASSERT_EQ(9u, full.size());
  const long allocations = mem_get_counters().allocations - before.allocations;
  // Three text blocks, blocks of 1, 2, 4, 8 and 16 records, the trim to 9.
  EXPECT_EQ(9, allocations);
  clear_record_library(&ctx);

  int kept_all = 0, lost_one_leg = 0, lost_one_file = 0, untrimmed = 0;
  for (long n = 1; n <= allocations + 1; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    mem_counters at_start = mem_get_counters();
    mem_fail_nth(n);
    EXPECT_EQ(1, scan_match_folder(dir.c_str(), &ctx));
    mem_fail_nth(0);
    std::vector<int> got = ids(ctx);
    if (ctx.record_capacity != ctx.record_count) ++untrimmed;
    EXPECT_GE(ctx.record_capacity, ctx.record_count);
    if (got == full) {
      ++kept_all;
    } else if (got.size() + 1 == full.size()) {
      // Exactly one leg missing, everything else in order.
      size_t i = 0;
      while (i < got.size() && got[i] == full[i]) ++i;
      EXPECT_TRUE(std::equal(got.begin() + i, got.end(), full.begin() + i + 1));
      ++lost_one_leg;
    } else {
      // Exactly one file's legs missing.
      bool matched = false;
      for (const std::vector<int> &file : legs) {
        std::vector<int> w = won(file), rest;
        for (int id : full)
          if (std::find(w.begin(), w.end(), id) == w.end()) rest.push_back(id);
        if (got == rest) matched = true;
      }
      EXPECT_TRUE(matched);
      ++lost_one_file;
    }
    clear_record_library(&ctx);
    mem_counters at_end = mem_get_counters();
    EXPECT_EQ(at_end.allocations - at_start.allocations, at_end.frees - at_start.frees);
  }
  // The text blocks lose their files; growing to 1 and to 2 records loses one leg each (that
  // block is the exact size already); a failed doubling falls back to an exact block; a failed
  // trim keeps the larger block; the run past the last allocation fails nothing.
  EXPECT_EQ(3, lost_one_file);
  EXPECT_EQ(2, lost_one_leg);
  EXPECT_EQ(5, kept_all);
  EXPECT_EQ(1, untrimmed);
}
}  // namespace
