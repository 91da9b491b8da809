// The check as Explorer starts it: each look at the system on its own (the plug-in's folder
// from its settings file, the plug-in beside the program, a folder that takes files, where the
// report goes), then the whole run with the folder chooser driven as a user drives it, the
// page opened through the shell's association for .html pages, and Enter awaited.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "check_support.h"
#include "support/support.h"
#include "tools/folder_check/check_texts.h"
#include "tools/folder_check/double_click.h"
#include "tools/ui_driver/ui_driver.h"

namespace {
// One at a time, across the test processes CTest runs at once: every double-click run writes
// the same page in the temporary folder, the stand-in browser reports into one file, and the
// .html association it is registered under belongs to the whole prefix.
struct DoubleClick : ::testing::Test {
  HANDLE one_at_a_time = nullptr;
  void SetUp() override {
    one_at_a_time = CreateMutexA(nullptr, FALSE, "x7r_ghost_double_click_tests");
    ASSERT_NE(nullptr, one_at_a_time);
    // WAIT_ABANDONED (a test process that died holding it) hands it on as well.
    WaitForSingleObject(one_at_a_time, INFINITE);
  }
  void TearDown() override {
    remove_temp_folders();
    if (one_at_a_time) {
      ReleaseMutex(one_at_a_time);
      CloseHandle(one_at_a_time);
    }
  }
};

TEST_F(DoubleClick, PluginsFolderFromTheSettingsFileBesideTheProgram) {
  struct ini_case {
    const char *what;
    const char *ini;  // nullptr: no settings file
    std::string folder;
  };
  const ini_case cases[] = {
      {"no settings file", nullptr, ""},
      {"the plug-in's folder", "[CSV]\r\npath=C:\\Darts\\matches\r\n[OPTION]\r\nfirst=1\r\n",
       "C:\\Darts\\matches"},
      {"no [CSV] section", "[OPTION]\r\npath=C:\\elsewhere\r\n", ""},
      {"an empty path", "[CSV]\r\npath=\r\n", ""},
  };
  for (const ini_case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = make_temp_folder("x7r_dc_ini");
    if (c.ini) write_bytes(dir + "\\x7r_ghost.ini", c.ini);
    EXPECT_EQ(c.folder, plugin_match_folder(dir));
    EXPECT_EQ(c.folder, plugin_match_folder(dir + "\\"));
  }
}

TEST_F(DoubleClick, PluginBesideAndAFolderThatTakesFiles) {
  const std::string dir = make_temp_folder("x7r_dc_beside");
  EXPECT_EQ(0, plugin_is_in(dir));
  CreateDirectoryA((dir + "\\x7r_ghost.x7r").c_str(), nullptr);  // a folder so named is no module
  EXPECT_EQ(0, plugin_is_in(dir));
  RemoveDirectoryA((dir + "\\x7r_ghost.x7r").c_str());
  write_bytes(dir + "\\x7r_ghost.x7r", "MZ");
  EXPECT_EQ(1, plugin_is_in(dir));

  EXPECT_EQ(1, folder_is_writable(dir));
  EXPECT_EQ(0, folder_is_writable(dir + "\\missing"));
  // The probe leaves nothing behind.
  WIN32_FIND_DATAA entry;
  HANDLE h = FindFirstFileA((dir + "\\*.tmp").c_str(), &entry);
  EXPECT_EQ(INVALID_HANDLE_VALUE, h);
  if (h != INVALID_HANDLE_VALUE) FindClose(h);

  char temp[MAX_PATH];
  DWORD n = GetTempPathA(sizeof temp, temp);
  ASSERT_GT(n, 0u);
  std::string expected(temp, n);
  if (expected.back() != '\\') expected += '\\';
  EXPECT_EQ(expected + "x7r_ghost_report.html", report_page_path());
}

// The stand-in browser, registered for .html pages for the test's length: the user's own
// classes (which Windows prefers) and the machine's (which is where Wine keeps them; without
// the right to change them on Windows, that write fails and changes nothing).
struct page_association {
  bool machine_had_value;
  std::string machine_value;
  bool machine_set;
};

void set_default(HKEY root, const char *key, const std::string &value, bool *done) {
  HKEY k;
  *done = RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) ==
          ERROR_SUCCESS;
  if (!*done) return;
  *done = RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(k);
}

page_association register_stand_in(const std::string &command) {
  page_association a = {false, "", false};
  char value[256];
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.html", value, &size) ==
      ERROR_SUCCESS) {
    a.machine_had_value = true;
    a.machine_value = value;
  }
  bool done = false;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    set_default(root, "Software\\Classes\\x7r_test.page\\shell\\open\\command", command, &done);
    set_default(root, "Software\\Classes\\.html", "x7r_test.page", &done);
    if (root == HKEY_LOCAL_MACHINE) a.machine_set = done;
  }
  return a;
}

void delete_stand_in(HKEY root) {
  const char *const keys[] = {"Software\\Classes\\x7r_test.page\\shell\\open\\command",
                              "Software\\Classes\\x7r_test.page\\shell\\open",
                              "Software\\Classes\\x7r_test.page\\shell",
                              "Software\\Classes\\x7r_test.page"};
  for (const char *key : keys) RegDeleteKeyA(root, key);
}

void unregister_stand_in(const page_association &a) {
  delete_stand_in(HKEY_CURRENT_USER);
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Classes\\.html");
  if (!a.machine_set) return;
  delete_stand_in(HKEY_LOCAL_MACHINE);
  bool done = false;
  if (a.machine_had_value)
    set_default(HKEY_LOCAL_MACHINE, "Software\\Classes\\.html", a.machine_value, &done);
}

// Standard input, output and error of this process pointed elsewhere for one run.
struct std_handles {
  HANDLE in, out, err;
};

struct chooser_job {
  std::string expected_start;  // the folder name the tree must show as it opens
  const char *choose;          // the folder to choose; nullptr: Cancel
  std::string shown;           // what the tree showed
  bool page_expected;          // whether to wait for the stand-in browser
  // What the user types: the answer to the offer of a repair (the fixtures have files to mend;
  // Enter alone says no), then the Enter that closes the window.
  std::string typed = "\r\n\r\n";
};

void drive_chooser(ui_run *run, void *arg) {
  chooser_job *job = static_cast<chooser_job *>(arg);
  HWND chooser = ui_wait_dialog(run, run->owner, 20000);
  if (!chooser) return;
  // The chooser opens on the plug-in's folder; the tree may settle on it a moment after it
  // shows.
  char text[MAX_PATH] = "";
  for (int i = 0; i < 150; ++i) {
    ui_chooser_selection(run, chooser, text, sizeof text, 15000);
    if (job->expected_start.empty() || lstrcmpiA(text, job->expected_start.c_str()) == 0) break;
    Sleep(100);
  }
  job->shown = text;
  ui_drive_folder_chooser(run, chooser, job->choose, 15000);
}

struct double_click_result {
  int code;
  std::string out;
  std::string opened;  // what the stand-in browser was asked to open; "" when nothing
  bool driven;
  std::string failure;
};

// The double-click run for a program in program_dir, with Enter waiting on its input.
int folder_refuses_files(const std::string &) { return 0; }

double_click_result run_with_chooser(const std::string &program_dir, chooser_job *job,
                                     const double_click_checks &checks = double_click_checks{
                                         folder_is_writable}) {
  double_click_result r = {-1, "", "", false, ""};
  const std::string work = make_temp_folder("x7r_dc_io");
  const std::string out_path = work + "\\out.txt";
  // Where the stand-in browser says what it was asked to open (see page_catcher.cpp).
  char temp[MAX_PATH];
  const DWORD temp_length = GetTempPathA(sizeof temp, temp);
  const std::string opened_path = std::string(temp, temp_length) + "x7r_opened_page.txt";
  DeleteFileA(opened_path.c_str());

  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE in_r, in_w;
  CreatePipe(&in_r, &in_w, &sa, 0);
  DWORD wrote = 0;
  WriteFile(in_w, job->typed.data(), static_cast<DWORD>(job->typed.size()), &wrote, nullptr);
  HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std_handles saved = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE), nullptr};
  SetStdHandle(STD_INPUT_HANDLE, in_r);
  SetStdHandle(STD_OUTPUT_HANDLE, out);

  HWND owner = ui_create_owner(100, 100, 400, 300);
  ui_run run;
  ui_run_start(&run, owner, drive_chooser, job);
  r.code = run_double_click(program_dir, owner, checks);
  r.driven = ui_run_finish(&run) != 0;
  r.failure = run.failure;
  DestroyWindow(owner);

  SetStdHandle(STD_INPUT_HANDLE, saved.in);
  SetStdHandle(STD_OUTPUT_HANDLE, saved.out);
  CloseHandle(out);
  CloseHandle(in_r);
  CloseHandle(in_w);
  r.out = read_all(out_path);
  // The shell starts the browser and returns; the stand-in writes its file and ends.
  for (int i = 0; job->page_expected && i < 200 &&
                  GetFileAttributesA(opened_path.c_str()) == INVALID_FILE_ATTRIBUTES;
       ++i)
    Sleep(100);
  r.opened = read_all(opened_path);
  DeleteFileA(opened_path.c_str());
  return r;
}

TEST_F(DoubleClick, ChooserStartsAtThePluginsFolderAndThePageOpensInTheBrowser) {
  set_check_language(text_language_english);
  const std::string catcher = program_folder() + "\\page_catcher.exe";
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(catcher.c_str()));
  page_association association = register_stand_in("\"" + catcher + "\" \"%1\"");

  // The program's folder holds the plug-in and its settings, which name the fixture folder.
  const std::string program_dir = make_temp_folder("x7r_dc_program");
  const std::string matches = fixture_folder();
  write_bytes(program_dir + "\\x7r_ghost.x7r", "MZ");
  write_bytes(program_dir + "\\x7r_ghost.ini", "[CSV]\r\npath=" + matches + "\r\n");

  // OK on the chooser as it opens checks the plug-in's own folder.
  chooser_job job = {"check_fixtures", matches.c_str(), "", true};
  double_click_result r = run_with_chooser(program_dir, &job);
  EXPECT_TRUE(r.driven) << r.failure;
  EXPECT_EQ("check_fixtures", job.shown);
  EXPECT_EQ(0, r.code);
  const std::string page = report_page_path();
  EXPECT_EQ(0u, r.out.find("The plug-in beside this program reads " + matches +
                           " (x7r_ghost.ini).\nFolder check of " + matches + "\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("  good.csv                3 won legs\n")) << r.out;
  EXPECT_NE(std::string::npos,
            r.out.find("The report opens in your web browser: " + page +
                       "\n\nPress Enter to close this window."))
      << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("can't be written to")) << r.out;
  // The page the browser got is the report, in the user's temporary folder.
  EXPECT_EQ(page, r.opened);
  EXPECT_EQ(0u, read_all(page).find("<!DOCTYPE html>"));

  // Cancel: nothing is checked and no page is opened; the window still waits for Enter. The
  // program's folder refuses files here, so the plug-in can't save its settings: said first.
  chooser_job cancel = {"check_fixtures", nullptr, "", false};
  double_click_result c =
      run_with_chooser(program_dir, &cancel, double_click_checks{folder_refuses_files});
  EXPECT_TRUE(c.driven) << c.failure;
  EXPECT_EQ(2, c.code);
  EXPECT_NE(std::string::npos,
            c.out.find("No folder was chosen.\n\nPress Enter to close this window."))
      << c.out;
  EXPECT_EQ(0u, c.out.find("The plug-in beside this program reads " + matches +
                           " (x7r_ghost.ini).\nThis program's folder " + program_dir +
                           " can't be written to, so the plug-in can't save its settings "
                           "(x7r_ghost.ini) there: the setup dialog shows what the old file "
                           "holds, or the defaults, each time, not your last choices."))
      << c.out;
  EXPECT_EQ("", c.opened);

  unregister_stand_in(association);
  DeleteFileA(page.c_str());
}
}  // namespace

namespace {
struct chooser_search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK find_process_dialog(HWND window, LPARAM arg) {
  chooser_search *search = reinterpret_cast<chooser_search *>(arg);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (process == search->process && IsWindowVisible(window) && lstrcmpA(name, "#32770") == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Started as Explorer starts it, with a console of its own and no arguments, the program
// opens the folder chooser; started with the test's pipes, as from a prompt or a script, it
// says that no folder was given (CheckProgram's cases).
TEST_F(DoubleClick, ProgramWithAConsoleOfItsOwnOpensTheChooser) {
  std::string line = "\"" + program_folder() + "\\x7r_ghost_check.exe\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                             nullptr, nullptr, &si, &pi));
  chooser_search search = {pi.dwProcessId, nullptr};
  for (int i = 0; i < 600 && !search.found; ++i) {
    if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0) break;
    EnumWindows(find_process_dialog, reinterpret_cast<LPARAM>(&search));
  }
  EXPECT_NE(nullptr, search.found) << "no folder chooser appeared";
  // Cancel on the chooser: the program then says so and waits for Enter in its own window.
  if (search.found) PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(pi.hProcess, 1000));
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}
// A folder with files to mend: the run offers the repair into a new folder beside the report,
// writes the copies on a yes, and the page the browser gets lists each with what changed; on
// a no nothing is written. The match files stay as they are either way.
TEST_F(DoubleClick, TheRepairIsOfferedBesideTheReportAndThePageListsTheCopies) {
  set_check_language(text_language_english);
  const std::string catcher = program_folder() + "\\page_catcher.exe";
  page_association association = register_stand_in("\"" + catcher + "\" \"%1\"");
  const std::string program_dir = make_temp_folder("x7r_dc_repair_program");
  const std::string matches = make_temp_folder("x7r_dc_repair_matches");
  const std::string fixtures = program_folder() + "\\repair_fixtures";
  for (const char *name : {"lf_only.csv", "semicolon.csv", "quoted_comma.csv", "good.csv"})
    write_bytes(matches + "\\" + name, read_all(fixtures + "\\" + name));
  write_bytes(program_dir + "\\x7r_ghost.x7r", "MZ");
  write_bytes(program_dir + "\\x7r_ghost.ini", "[CSV]\r\npath=" + matches + "\r\n");
  const std::string page = report_page_path();
  const std::string beside = page.substr(0, page.find_last_of('\\')) + "\\x7r_ghost_repaired";
  // Folders an earlier run left behind would make the new folder another one.
  support_remove_tree(beside);
  support_remove_tree(beside + " (2)");

  const std::string leaf = matches.substr(matches.find_last_of('\\') + 1);
  chooser_job no = {leaf, matches.c_str(), "", true};
  double_click_result r = run_with_chooser(program_dir, &no);
  EXPECT_TRUE(r.driven) << r.failure;
  const std::string offer = "\n2 match files can be mended. Write repaired copies into " + beside +
                            "? Type Y and press Enter for yes, or just Enter for no: ";
  EXPECT_NE(std::string::npos, r.out.find(offer)) << r.out;
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(beside.c_str()));
  EXPECT_EQ(std::string::npos, read_all(page).find("id=\"repairs\""));

  chooser_job yes = {leaf, matches.c_str(), "", true, "y\r\n\r\n"};
  r = run_with_chooser(program_dir, &yes);
  EXPECT_TRUE(r.driven) << r.failure;
  EXPECT_EQ(page, r.opened);
  const size_t asked = r.out.find(offer);
  const size_t repaired = r.out.find("Repairing the match files of " + matches + " into " + beside + ":");
  const size_t opened = r.out.find("The report opens in your web browser: " + page);
  EXPECT_NE(std::string::npos, asked) << r.out;
  EXPECT_NE(std::string::npos, repaired) << r.out;
  EXPECT_NE(std::string::npos, opened) << r.out;
  EXPECT_TRUE(asked < repaired && repaired < opened) << r.out;
  EXPECT_EQ(read_all(fixtures + "\\good.csv"), read_all(beside + "\\lf_only.csv"));
  EXPECT_EQ(read_all(fixtures + "\\good.csv"), read_all(beside + "\\semicolon.csv"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((beside + "\\quoted_comma.csv").c_str()));
  const std::string html = read_all(page);
  const size_t section = html.find("<h2 id=\"repairs\">Repaired copies</h2>");
  ASSERT_NE(std::string::npos, section);
  EXPECT_NE(std::string::npos, html.find("<tr><td>lf_only.csv</td>", section));
  EXPECT_NE(std::string::npos, html.find("<tr><td>semicolon.csv</td>", section));
  for (const char *name : {"lf_only.csv", "semicolon.csv", "quoted_comma.csv", "good.csv"})
    EXPECT_EQ(read_all(fixtures + "\\" + name), read_all(matches + "\\" + name)) << name;

  // Asked again, the repair goes into another new folder.
  chooser_job again = {leaf, matches.c_str(), "", true, "Y\r\n\r\n"};
  r = run_with_chooser(program_dir, &again);
  EXPECT_NE(std::string::npos, r.out.find("into " + beside + " (2):")) << r.out;
  EXPECT_EQ(read_all(fixtures + "\\good.csv"), read_all(beside + " (2)\\lf_only.csv"));

  support_remove_tree(beside);
  support_remove_tree(beside + " (2)");
  unregister_stand_in(association);
  DeleteFileA(page.c_str());
}
}  // namespace
