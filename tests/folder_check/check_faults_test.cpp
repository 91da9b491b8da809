// The folder check under the fault layer: a file whose size, read or memory fails gives the
// reason the reader's report holds; a listing that breaks off part-way is said, with where,
// and ends the check with exit code 2; a report that can't be written whole is no report, and
// no part of it stays behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "check_support.h"
#include "plugin/memory.h"
#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/report_input.h"
#include "tools/folder_check/report_text.h"
#include "tools/report/report_file.h"
#include "tools/report/report_format.h"
#include "tools/report/report_json.h"
#include "unit/file_faults.h"

namespace {
struct CheckFaults : ::testing::Test {
  void TearDown() override {
    faults_remove();
    mem_fail_nth(0);
    report_set_file_calls(nullptr);
    remove_temp_folders();
  }
};

const char kOneLeg[] = "Ev,Al,,Bea\r\n\r\n,501,501\r\n1,180,321,60,441\r\n2,180,141,60,381\r\n"
                       "3,(141),0,,381\r\nD\r\n";
const char kTwoLegs[] = "Ev,Al,,Bea\r\n\r\n,501,501\r\n1,180,321,60,441\r\n2,180,141,60,381\r\n"
                        "3,(141),0,,381\r\nD\r\n1,100,401,(501),0\r\nD\r\n";

TEST_F(CheckFaults, ReasonsForASizeReadOrMemoryFailure) {
  struct fault_case {
    const char *what;
    const char *text;
    int call;  // a file call to fail once, or -1
    long memory_nth;  // the allocation to fail, or 0
    int legs;
    std::string reason;
    std::vector<std::string> warnings;
  };
  const std::string size = std::to_string(sizeof kOneLeg - 1);
  const fault_case cases[] = {
      {"GetFileSize fails", kOneLeg, FC_FILE_SIZE, 0, 0,
       "the file's size could not be had (system error 5)", {}},
      {"ReadFile fails", kOneLeg, FC_READ_FILE, 0, 0, "reading the file failed (system error 30)",
       {}},
      {"CreateFileA fails", kOneLeg, FC_CREATE_FILE, 0, 0,
       "another program holds the file open and lets no one else read it", {}},
      {"no block for the text", kOneLeg, -1, 1, 0,
       "there is no memory for the file's text (" + size + " bytes)", {}},
      {"no block for the only leg", kOneLeg, -1, 2, 0, "there was no memory to keep its 1 won leg",
       {}},
      {"no block for the first of two legs", kTwoLegs, -1, 2, 1, "",
       {"there was no memory to keep 1 more won leg"}},
  };
  for (const fault_case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = make_temp_folder("x7r_check_faults");
    write_bytes(dir + "\\one.csv", c.text);
    faults_install();
    if (c.call >= 0) faults_arm({c.call, 1, FAULT_FAIL, false, nullptr});
    mem_counters before = mem_get_counters();
    mem_fail_nth(c.memory_nth);
    folder_report report;
    build_folder_report(dir.c_str(), &report);
    mem_fail_nth(0);
    ASSERT_EQ(1u, report.files.size());
    EXPECT_EQ(c.legs, report.files[0].legs);
    EXPECT_EQ(c.reason, report.files[0].reason);
    EXPECT_EQ(c.warnings, report.files[0].warnings);
    EXPECT_EQ(c.legs, report.legs);
    EXPECT_EQ(c.legs > 0 ? 0 : 1, folder_report_exit_code(report));
    if (!c.reason.empty()) {
      EXPECT_NE(std::string::npos, format_folder_report(report).find(c.reason));
    }
    // Whatever failed: nothing left open, every block given back.
    EXPECT_EQ(0u, faults_open_files());
    EXPECT_EQ(0u, faults_open_listings());
    mem_counters after = mem_get_counters();
    EXPECT_EQ(after.allocations - before.allocations, after.frees - before.frees);
    faults_remove();
  }
}

TEST_F(CheckFaults, AListingThatBreaksOffIsNoCompleteCheck) {
  const std::string dir = make_temp_folder("x7r_check_broken_listing");
  for (const char *name : {"a.csv", "b.csv", "c.csv"}) write_bytes(dir + "\\" + name, kOneLeg);
  faults_install();
  faults_arm({FC_FIND_NEXT, 2, FAULT_FAIL, false, nullptr});
  folder_report report;
  build_folder_report(dir.c_str(), &report);
  const std::vector<std::string> listed = faults_listed_names();
  faults_remove();
  ASSERT_EQ(2u, listed.size());
  // The two files listed before the break give their legs, as the plug-in keeps them.
  ASSERT_EQ(2u, report.files.size());
  EXPECT_EQ(2, report.legs);
  EXPECT_TRUE(report.listing_broke_off);
  EXPECT_EQ(static_cast<uint32_t>(ERROR_NOT_ENOUGH_MEMORY), report.listing_error);
  EXPECT_EQ(2, folder_report_exit_code(report));
  const std::string problem =
      "The listing of the folder " + dir + " broke off after 2 entries, the last of them " +
      listed[1] + " (system error 8): the plug-in keeps the legs of the files listed until then, "
      "and the rest of the folder was not read, so this check is not complete";
  EXPECT_EQ(problem, listing_problem(report));
  const std::string text = format_folder_report(report);
  EXPECT_NE(std::string::npos, text.find("2 files, 2 with won legs, 2 won legs in all\n" + problem + "\n"))
      << text;
  // The JSON says so too.
  report_input input;
  folder_report_input(report, &input);
  report_model model;
  build_report_model(input, &model);
  std::string json;
  format_report_json(model, &json);
  EXPECT_NE(std::string::npos, json.find("\"listing_broke_off\":\"The listing of the folder "));

  // Read to its end, the same folder is complete.
  build_folder_report(dir.c_str(), &report);
  EXPECT_FALSE(report.listing_broke_off);
  EXPECT_EQ("", listing_problem(report));
  EXPECT_EQ(0, folder_report_exit_code(report));
  EXPECT_EQ(3, report.legs);
  input = report_input();
  folder_report_input(report, &input);
  build_report_model(input, &model);
  json.clear();
  format_report_json(model, &json);
  EXPECT_NE(std::string::npos, json.find("\"listing_broke_off\":null"));
}

// ---- The report writer's file calls, failed one way at a time ----
struct write_plan {
  int fail_write;      // the nth WriteFile fails (0: none)
  DWORD most;          // a WriteFile writes at most this many bytes (0: all asked)
  bool fail_close;     // CloseHandle fails
  bool write_nothing;  // WriteFile succeeds writing no byte
  int writes;
  int deletes;
};
write_plan g_plan;

BOOL WINAPI planned_write(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED o) {
  ++g_plan.writes;
  if (g_plan.fail_write == g_plan.writes) {
    if (written) *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  if (g_plan.write_nothing) {
    if (written) *written = 0;
    return TRUE;
  }
  if (g_plan.most && size > g_plan.most) size = g_plan.most;
  return WriteFile(file, data, size, written, o);
}

BOOL WINAPI planned_close(HANDLE handle) {
  BOOL closed = CloseHandle(handle);
  if (!g_plan.fail_close) return closed;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

BOOL WINAPI counted_delete(LPCSTR path) {
  ++g_plan.deletes;
  return DeleteFileA(path);
}

bool exists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST_F(CheckFaults, AReportIsWrittenWholeOrNotAtAll) {
  const std::string dir = make_temp_folder("x7r_check_report_writes");
  const std::string path = dir + "\\r.json";
  std::string data;
  for (int i = 0; i < 1000; ++i) data += "line " + std::to_string(i) + "\n";
  struct write_case {
    const char *what;
    write_plan plan;
    bool whole;
  };
  const write_case cases[] = {
      {"every call succeeds", {0, 0, false, false, 0, 0}, true},
      {"short writes are resumed", {0, 7, false, false, 0, 0}, true},
      {"the first write fails", {1, 0, false, false, 0, 0}, false},
      {"a later write fails after a part was written", {3, 100, false, false, 0, 0}, false},
      {"a write that writes nothing", {0, 0, false, true, 0, 0}, false},
      {"the close fails", {0, 0, true, false, 0, 0}, false},
  };
  const report_file_calls calls = {nullptr, planned_write, planned_close, counted_delete};
  for (const write_case &c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(path, "an older report");
    g_plan = c.plan;
    report_set_file_calls(&calls);
    const int32_t result = write_whole_file(path.c_str(), data);
    report_set_file_calls(nullptr);
    EXPECT_EQ(c.whole ? 1 : 0, result);
    if (c.whole) {
      EXPECT_EQ(data, read_all(path));
      EXPECT_EQ(0, g_plan.deletes);
    } else {
      EXPECT_FALSE(exists(path)) << "a part of the report stayed behind";
      EXPECT_EQ(1, g_plan.deletes);
    }
  }
  // The standard output goes through the same table, every result checked.
  g_plan = {1, 0, false, false, 0, 0};
  report_set_file_calls(&calls);
  EXPECT_EQ(0, write_text(1, "text that can't be written"));
  EXPECT_EQ(1, g_plan.writes);
  report_set_file_calls(nullptr);
}
}  // namespace
