// The file calls of the reader and the folder scan failing one at a time: every call of a scan
// of a small folder in turn (FindFirstFileA, FindNextFileA, FindClose, CreateFileA,
// GetFileSize, ReadFile, CloseHandle), ReadFile also giving fewer bytes than asked for, and the
// reader of one file with each of its calls failing. Whatever fails: every handle opened is
// closed, every block is freed, the library holds only whole records that the same file gives
// without faults, in order, and a failed read is never reported as read.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "file_faults.h"
#include "plugin/context.h"
#include "plugin/memory.h"
#include "records/record_library.h"
#include "support/support.h"

namespace {
// A match file whose legs are given by id: id > 0 is won by player 1 ("Alpha") in its third
// round with the marked score id, id < 0 by player 2 ("Beta") in its second round, 0 is a leg
// that nobody wins. A start-score line comes before the first leg and again before the third.
struct built_file {
  std::string text;
  size_t body_start;             // offset of the first byte after the blank line
  std::vector<size_t> leg_ends;  // offset of the "D" that closes each won leg, in file order
};

built_file build_match(const std::vector<int> &legs) {
  built_file f;
  f.text = "Club Night,Alpha,,Beta\r\nThe Crown\r\n\r\n";
  f.body_start = f.text.size();
  f.text += ",501,*501\r\n";
  for (size_t i = 0; i < legs.size(); ++i) {
    const int id = legs[i];
    if (i == 2) f.text += ",301,301\r\n";
    if (id > 0) {
      f.text += "1,60,441,45,456\r\n2,100,341,26,430\r\n3,(" + std::to_string(id) + "),0,-,430\r\n";
    } else if (id < 0) {
      f.text += "1,81,420,100,401\r\n2,,420,(" + std::to_string(-id) + "),0\r\n";
    } else {
      f.text += "1,26,475,41,460\r\n";
    }
    if (id != 0) f.leg_ends.push_back(f.text.size());
    f.text += "D\r\n";
  }
  return f;
}

// How many of a file's legs a text cut to its first got bytes still closes.
size_t legs_within(const built_file &f, size_t got) {
  size_t n = 0;
  for (size_t end : f.leg_ends)
    if (end < got) ++n;
  return n;
}

typedef std::vector<match_record> records;

records library(const plugin_context &ctx) {
  return records(ctx.records, ctx.records + ctx.record_count);
}

// Record by record, byte for byte; the message names the first difference.
::testing::AssertionResult same_records(const records &want, const records &got) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure()
           << "want " << want.size() << " records, got " << got.size();
  for (size_t i = 0; i < want.size(); ++i)
    if (std::memcmp(&want[i], &got[i], sizeof want[i]) != 0)
      return ::testing::AssertionFailure() << "record " << i << " differs";
  return ::testing::AssertionSuccess();
}

// Short reads: what ReadFile gives of the bytes asked for.
DWORD keep_none(DWORD) { return 0; }
DWORD keep_one(DWORD) { return 1; }
DWORD keep_half(DWORD asked) { return asked / 2; }
DWORD keep_all_but_two(DWORD asked) { return asked > 2 ? asked - 2 : 0; }    // the last "D" stays
DWORD keep_all_but_three(DWORD asked) { return asked > 3 ? asked - 3 : 0; }  // the last "D" goes
DWORD g_keep = 0;
DWORD keep_set(DWORD) { return g_keep; }

struct file_spec {
  const char *name;
  std::vector<int> legs;
};

// Three match files (one with two won legs, one with three and a leg nobody won, one with a
// single leg), and two entries the listing gives but the scan never reads: a subfolder named
// like a match file and an editor's backup that "*.csv" lists through its short name (under
// Wine always, on Windows where short names are kept).
const file_spec kFiles[] = {
    {"a.csv", {1, -2}},
    {"b.csv", {3, 0, -4, 5}},
    {"c.csv", {-6}},
    {"c.csv~", {7}},
};

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&ctx, 0, sizeof ctx);
    start = mem_get_counters();
    dir = support_temp_folder("file_faults");
    support_clear_folder(dir);
    CreateDirectoryA((dir + "\\sub.csv").c_str(), nullptr);
    for (const file_spec &f : kFiles) {
      built_file b = build_match(f.legs);
      write_file(dir + "\\" + f.name, b.text);
      built[dir + "\\" + f.name] = b;
    }
  }
  void TearDown() override {
    faults_remove();
    clear_record_library(&ctx);
    mem_counters end = mem_get_counters();
    EXPECT_EQ(end.allocations - start.allocations, end.frees - start.frees) << "blocks leaked";
    support_clear_folder(dir);
    RemoveDirectoryA((dir + "\\sub.csv").c_str());
    RemoveDirectoryA(dir.c_str());
  }

  // After each faulty run: nothing left open, no call on a handle that wasn't open, after a
  // scan an exact block; then the library is emptied and every block taken since at_start is
  // given back.
  void expect_clean_after(const mem_counters &at_start, bool scanned) {
    EXPECT_EQ(0u, faults_open_files()) << "file handle left open";
    EXPECT_EQ(0u, faults_open_listings()) << "listing left open";
    EXPECT_EQ(0, faults_misuse()) << "call on a handle that was not open";
    if (scanned) {
      EXPECT_EQ(ctx.record_count, ctx.record_capacity);
    }
    EXPECT_EQ(ctx.record_count == 0, ctx.records == nullptr);
    clear_record_library(&ctx);
    mem_counters now = mem_get_counters();
    EXPECT_EQ(now.allocations - at_start.allocations, now.frees - at_start.frees)
        << "blocks leaked";
  }

  plugin_context ctx;
  mem_counters start;
  std::string dir;
  std::map<std::string, built_file> built;
};

// What each file gives when nothing fails, read alone.
records read_alone(const std::string &path) {
  plugin_context one;
  std::memset(&one, 0, sizeof one);
  EXPECT_EQ(1, read_match_file(path.c_str(), &one)) << path;
  records r = library(one);
  clear_record_library(&one);
  return r;
}

TEST_F(FileFaults, EveryCallOfAScanFailsInTurn) {
  // The run without faults: which files the scan reads, in which order, and what each gives.
  faults_install();
  ASSERT_EQ(1, scan_match_folder(dir.c_str(), &ctx));
  const records full = library(ctx);
  const std::vector<std::string> listed = faults_listed_names();
  std::vector<std::string> read_order;
  for (const fault_event &e : faults_events())
    if (e.call == FC_CREATE_FILE) read_order.push_back(e.target);
  long clean_calls[FC_COUNT];
  for (int c = 0; c < FC_COUNT; ++c) clean_calls[c] = faults_calls(c);
  clear_record_library(&ctx);
  faults_remove();

  ASSERT_EQ(3u, read_order.size()) << "the three match files, and only those, are read";
  std::map<std::string, records> alone;
  records concatenated;
  for (const std::string &path : read_order) {
    alone[path] = read_alone(path);
    ASSERT_EQ(legs_within(built[path], built[path].text.size()), alone[path].size()) << path;
    concatenated.insert(concatenated.end(), alone[path].begin(), alone[path].end());
  }
  ASSERT_TRUE(same_records(concatenated, full));
  ASSERT_EQ(6u, full.size());
  // Each listed entry but the first comes from one FindNextFileA; one more says there are none.
  EXPECT_EQ(static_cast<long>(listed.size()), clean_calls[FC_FIND_NEXT]);
  EXPECT_EQ(1, clean_calls[FC_FIND_FIRST]);
  EXPECT_EQ(1, clean_calls[FC_FIND_CLOSE]);

  struct scan_case {
    int call;
    int kind;
    short_read_fn keep;
    const char *label;
  };
  const scan_case cases[] = {
      {FC_FIND_FIRST, FAULT_FAIL, nullptr, "FindFirstFileA fails"},
      {FC_FIND_NEXT, FAULT_FAIL, nullptr, "FindNextFileA fails"},
      {FC_FIND_CLOSE, FAULT_FAIL, nullptr, "FindClose fails"},
      {FC_CREATE_FILE, FAULT_FAIL, nullptr, "CreateFileA fails"},
      {FC_FILE_SIZE, FAULT_FAIL, nullptr, "GetFileSize fails"},
      {FC_READ_FILE, FAULT_FAIL, nullptr, "ReadFile fails"},
      {FC_READ_FILE, FAULT_SHORT_READ, keep_none, "ReadFile gives no byte"},
      {FC_READ_FILE, FAULT_SHORT_READ, keep_one, "ReadFile gives one byte"},
      {FC_READ_FILE, FAULT_SHORT_READ, keep_half, "ReadFile gives half"},
      {FC_READ_FILE, FAULT_SHORT_READ, keep_all_but_two, "ReadFile gives all but two bytes"},
      {FC_READ_FILE, FAULT_SHORT_READ, keep_all_but_three, "ReadFile gives all but three bytes"},
      {FC_CLOSE_HANDLE, FAULT_FAIL, nullptr, "CloseHandle fails"},
  };
  std::map<std::string, long> injected;
  for (const scan_case &c : cases) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.label) + " at call " + std::to_string(n));
      ASSERT_LT(n, 100) << "the scan never stops reaching the call";
      mem_counters at_start = mem_get_counters();
      faults_install();
      faults_arm({c.call, n, c.kind, false, c.keep});
      const int32_t result = scan_match_folder(dir.c_str(), &ctx);
      const fault_event *hit = faults_first_failure();
      records want;
      int32_t want_result = 1;
      if (!hit) {
        // Past the last call of that function: the scan ran as without faults.
        want = full;
      } else if (c.call == FC_FIND_FIRST) {
        want_result = 0;
      } else if (c.call == FC_FIND_CLOSE) {
        // The listing had ended: everything was read.
        want = full;
      } else if (c.call == FC_FIND_NEXT) {
        // The listing ends at the failure: the entries listed until then are read, in order.
        const std::vector<std::string> &got_listed = faults_listed_names();
        ASSERT_EQ(static_cast<size_t>(n), got_listed.size());
        EXPECT_TRUE(std::equal(got_listed.begin(), got_listed.end(), listed.begin()));
        for (const std::string &path : read_order) {
          const std::string name = path.substr(dir.size() + 1);
          for (const std::string &l : got_listed)
            if (l == name) want.insert(want.end(), alone[path].begin(), alone[path].end());
        }
      } else {
        // One file is hit; the ones before and after it give all their legs.
        ASSERT_EQ(1u, alone.count(hit->target)) << hit->target;
        for (const std::string &path : read_order) {
          records legs = alone[path];
          if (path == hit->target && c.call != FC_CLOSE_HANDLE) {
            size_t kept = 0;
            if (c.kind == FAULT_SHORT_READ) {
              const built_file &b = built[path];
              const size_t got = c.keep(static_cast<DWORD>(b.text.size()));
              // A text cut before the end of its blank line is no match file at all.
              kept = got >= b.body_start ? legs_within(b, got) : 0;
            }
            legs.resize(kept);
          }
          want.insert(want.end(), legs.begin(), legs.end());
        }
      }
      EXPECT_EQ(want_result, result);
      EXPECT_TRUE(same_records(want, library(ctx)));
      faults_remove();
      expect_clean_after(at_start, true);
      if (!hit) break;
      ++injected[c.label];
    }
  }
  // Every call of the run without faults was failed once: each file's open, size, read and
  // close, the listing's start and end, and every step of the listing.
  EXPECT_EQ(1, injected["FindFirstFileA fails"]);
  EXPECT_EQ(clean_calls[FC_FIND_NEXT], injected["FindNextFileA fails"]);
  EXPECT_EQ(1, injected["FindClose fails"]);
  for (const scan_case &c : cases)
    if (c.call >= FC_CREATE_FILE) {
      EXPECT_EQ(3, injected[c.label]) << c.label;
    }
}

// The reader of one file: each of its calls failing, and reads that stop short at the places
// that matter (inside the header, at the end of the blank line, on either side of a leg end).
TEST_F(FileFaults, ReaderReportsEveryFailedStepAndKeepsOnlyWholeLegs) {
  const std::string path = dir + "\\b.csv";
  const built_file &b = built[path];
  const records whole = read_alone(path);
  ASSERT_EQ(3u, whole.size());
  const DWORD size = static_cast<DWORD>(b.text.size());
  const DWORD blank_end = static_cast<DWORD>(b.body_start);
  const DWORD first_end = static_cast<DWORD>(b.leg_ends[0]);
  struct reader_case {
    int call;
    int kind;
    DWORD keep;
    int32_t result;
    int32_t stage;
    uint32_t error;
    size_t legs;
  };
  const reader_case cases[] = {
      {FC_CREATE_FILE, FAULT_FAIL, 0, 0, MATCH_FILE_OPEN_FAILED, ERROR_SHARING_VIOLATION, 0},
      {FC_FILE_SIZE, FAULT_FAIL, 0, 0, MATCH_FILE_SIZE_FAILED, ERROR_ACCESS_DENIED, 0},
      {FC_READ_FILE, FAULT_FAIL, 0, 0, MATCH_FILE_READ_FAILED, ERROR_READ_FAULT, 0},
      // The text was read whole before the close failed.
      {FC_CLOSE_HANDLE, FAULT_FAIL, 0, 1, MATCH_FILE_READ, 0, 3},
      // A read that stops short gives the text the file has up to there.
      {FC_READ_FILE, FAULT_SHORT_READ, 0, 0, MATCH_FILE_READ, 0, 0},
      {FC_READ_FILE, FAULT_SHORT_READ, 10, 0, MATCH_FILE_READ, 0, 0},
      {FC_READ_FILE, FAULT_SHORT_READ, blank_end - 1, 0, MATCH_FILE_READ, 0, 0},
      {FC_READ_FILE, FAULT_SHORT_READ, blank_end, 1, MATCH_FILE_READ, 0, 0},
      {FC_READ_FILE, FAULT_SHORT_READ, first_end, 1, MATCH_FILE_READ, 0, 0},
      {FC_READ_FILE, FAULT_SHORT_READ, first_end + 1, 1, MATCH_FILE_READ, 0, 1},
      {FC_READ_FILE, FAULT_SHORT_READ, size / 2, 1, MATCH_FILE_READ, 0, legs_within(b, size / 2)},
      {FC_READ_FILE, FAULT_SHORT_READ, size - 3, 1, MATCH_FILE_READ, 0, 2},
      {FC_READ_FILE, FAULT_SHORT_READ, size - 2, 1, MATCH_FILE_READ, 0, 3},
  };
  for (const reader_case &c : cases) {
    SCOPED_TRACE(std::string(fault_call_name(c.call)) + " keeping " + std::to_string(c.keep));
    for (int with_report = 0; with_report < 2; ++with_report) {
      mem_counters at_start = mem_get_counters();
      faults_install();
      g_keep = c.keep;
      faults_arm({c.call, 1, c.kind, false, keep_set});
      match_file_report report;
      const int32_t result = with_report ? read_match_file_report(path.c_str(), &ctx, &report)
                                         : read_match_file(path.c_str(), &ctx);
      EXPECT_EQ(1, faults_failed());
      EXPECT_EQ(c.result, result);
      records want(whole.begin(), whole.begin() + static_cast<long>(c.legs));
      EXPECT_TRUE(same_records(want, library(ctx)));
      if (with_report) {
        EXPECT_EQ(c.stage, report.stage);
        EXPECT_EQ(c.error, report.error);
        EXPECT_EQ(static_cast<int32_t>(c.legs), report.legs_kept);
        if (c.kind == FAULT_SHORT_READ) {
          EXPECT_EQ(c.keep, report.got);
          EXPECT_EQ(size, report.size);
        }
      }
      // The file is closed once, and nothing else is called after a failure.
      EXPECT_EQ(c.call == FC_CREATE_FILE ? 0 : 1, faults_calls(FC_CLOSE_HANDLE));
      if (c.call == FC_FILE_SIZE) {
        EXPECT_EQ(0, faults_calls(FC_READ_FILE));
      }
      faults_remove();
      expect_clean_after(at_start, false);
    }
  }
}
}  // namespace

// The listing tells how it ended: to its end (ERROR_NO_MORE_FILES), or broken off by a step
// that failed otherwise, with that step's error and after the entries listed until then. The
// scan keeps the legs of those entries and counts as run either way.
namespace {
void count_entry(void *user, const match_folder_entry *) { ++*static_cast<int *>(user); }
}  // namespace

TEST_F(FileFaults, AListingThatBreaksOffSaysSoWithItsError) {
  int whole_entries = 0;
  uint32_t error = 123;
  faults_install();
  ASSERT_EQ(MATCH_LISTING_STARTED, list_match_folder(dir.c_str(), count_entry, &whole_entries, &error));
  EXPECT_EQ(0u, error);
  const long steps = faults_calls(FC_FIND_NEXT);
  ASSERT_GT(whole_entries, 2);
  // The last step is the one that finds no more entries: failed otherwise, it too breaks off.
  for (long n = 1; n <= steps; ++n) {
    SCOPED_TRACE("FindNextFileA fails at call " + std::to_string(n));
    faults_arm({FC_FIND_NEXT, n, FAULT_FAIL, false, nullptr});
    int entries = 0;
    error = 0;
    EXPECT_EQ(MATCH_LISTING_BROKE_OFF, list_match_folder(dir.c_str(), count_entry, &entries, &error));
    EXPECT_EQ(static_cast<uint32_t>(ERROR_NOT_ENOUGH_MEMORY), error);
    EXPECT_EQ(n, entries);
    EXPECT_EQ(0u, faults_open_listings());
    faults_remove();
    faults_install();
  }
  faults_remove();
}
