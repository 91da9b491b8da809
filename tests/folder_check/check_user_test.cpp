// The check as a Windows user meets it: the command line as cmd hands it over (/?, a folder
// typed with a backslash before its closing quote, a name the code page cannot hold), the
// file's properties and manifest, match files saved as UTF-8, and the texts in Japanese.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "check_support.h"
#include "tools/folder_check/check_texts.h"
#include "tools/folder_check/command_line.h"
#include "tools/folder_check/encoding_warning.h"
#include "tools/folder_check/folder_report.h"

namespace {
struct CheckUser : ::testing::Test {
  void SetUp() override { set_check_language(text_language_english); }
  void TearDown() override {
    set_check_language(text_language_english);
    remove_temp_folders();
  }
};

const char kUsageHead[] =
    "Usage: x7r_ghost_check [--list] [--html FILE] [--json FILE] [--lang en|ja] FOLDER\n";

TEST_F(CheckUser, HelpTheWindowsWayAndAFolderTypedWithABackslashBeforeItsQuote) {
  const std::string folder = fixture_folder();
  program_run list = run_check_program({"--list", folder});
  ASSERT_EQ(0, list.exit_code);
  struct habit_case {
    std::vector<std::string> args;  // each is put in double quotes on the command line
    int exit_code;
    std::string out_start;
    std::string err;
  };
  const habit_case cases[] = {
      {{"/?"}, 0, kUsageHead, ""},
      {{"-?"}, 0, kUsageHead, ""},
      {{"-h"}, 0, kUsageHead, ""},
      {{"--list", "/?"}, 0, kUsageHead, ""},
      // "C:\...\check_fixtures\" reaches the program as C:\...\check_fixtures" .
      {{"--list", folder + "\\"}, 0, list.out, ""},
      // The open quote swallows what follows: "C:\...\" --list is one argument to the runtime.
      {{folder + "\\", "--list"}, 0, list.out, ""},
      {{folder + "\\missing\\"}, 2, "",
       "x7r_ghost_check: The folder " + folder + "\\missing\\ does not exist\n"},
      {{"--lang", "fr", folder}, 2, "",
       std::string("x7r_ghost_check: --lang takes en (English) or ja (Japanese)\n") + kUsageHead},
  };
  for (const habit_case &c : cases) {
    std::string joined;
    for (const std::string &a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    program_run run = run_check_program(c.args);
    EXPECT_EQ(c.exit_code, run.exit_code);
    if (c.out_start.empty()) {
      EXPECT_EQ("", run.out);
    } else {
      EXPECT_EQ(0u, run.out.find(c.out_start)) << run.out;
    }
    EXPECT_EQ(0u, run.err.find(c.err)) << run.err;
    if (c.err.empty()) {
      EXPECT_EQ("", run.err);
    }
  }
}

TEST_F(CheckUser, ArgumentsRebuiltFromAQuoteTheRuntimeLeftOpen) {
  struct split_case {
    std::vector<std::string> argv;  // as the C runtime gives them, after the program's name
    std::vector<std::string> args;
  };
  const split_case cases[] = {
      {{"C:\\Darts\\matches"}, {"C:\\Darts\\matches"}},
      {{"C:\\Darts\\matches\""}, {"C:\\Darts\\matches\\"}},
      {{"C:\\Darts\\matches\" --list --html r.html"},
       {"C:\\Darts\\matches\\", "--list", "--html", "r.html"}},
      {{"--json", "C:\\out\\\" C:\\Darts"}, {"--json", "C:\\out\\\\", "C:\\Darts"}},
  };
  for (const split_case &c : cases) {
    SCOPED_TRACE(c.argv[0]);
    std::vector<char *> argv = {const_cast<char *>("x7r_ghost_check")};
    for (const std::string &a : c.argv) argv.push_back(const_cast<char *>(a.c_str()));
    EXPECT_EQ(c.args, user_arguments(static_cast<int>(argv.size()), argv.data()));
  }
}

// The page comes in the language the text is in: --lang chooses both.
TEST_F(CheckUser, PageInTheChosenLanguage) {
  const std::string dir = make_temp_folder("x7r_check_page_language");
  const std::string page = dir + "\\r.html";
  for (const char *language : {"ja", "en"}) {
    SCOPED_TRACE(language);
    program_run run = run_check_program({"--lang", language, "--html", page, fixture_folder()});
    EXPECT_EQ(0, run.exit_code) << run.err;
    EXPECT_NE(std::string::npos,
              read_all(page).find(std::string("<html lang=\"") + language + "\""));
  }
}

// A folder whose name the ANSI code page cannot hold is named as such, not as missing: the
// program is started with its UTF-16 command line, as Explorer and cmd start it.
TEST_F(CheckUser, FolderNameTheCodePageCannotHold) {
  const wchar_t name[] = L"\x8a66\x5408 \x0434\x0430\x0440\x0442\x0441";  // 試合 дартс
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, &lost);
  if (!lost) GTEST_SKIP() << "code page " << GetACP() << " holds the name";
  const std::string dir = make_temp_folder("x7r_check_wide");
  wchar_t wide_dir[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, dir.c_str(), -1, wide_dir, MAX_PATH);
  const std::wstring folder = std::wstring(wide_dir) + L"\\" + name;
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring csv = folder + L"\\a.csv";
  HANDLE f = CreateFileW(csv.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  CloseHandle(f);

  wchar_t exe[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, (program_folder() + "\\x7r_ghost_check.exe").c_str(), -1, exe,
                      MAX_PATH);
  std::wstring line = L"\"" + std::wstring(exe) + L"\" \"" + folder + L"\"";
  const std::string err_path = dir + "\\err.txt";
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE err = CreateFileA(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = INVALID_HANDLE_VALUE;
  si.hStdOutput = err;
  si.hStdError = err;
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                             &pi));
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(err);
  // The shared clean-up takes ANSI names, which cannot reach this folder: it goes here.
  DeleteFileW(csv.c_str());
  RemoveDirectoryW(folder.c_str());
  EXPECT_EQ(2u, code);
  char expected[256];
  wsprintfA(expected,
            "x7r_ghost_check: The folder's name holds characters that the system's code page "
            "(%u) cannot represent",
            GetACP());
  const std::string said = read_all(err_path);
  EXPECT_EQ(0u, said.find(expected)) << said;
  EXPECT_EQ(std::string::npos, said.find("does not exist")) << said;
}

// The built program's properties (Details) and manifest, read from the file as Windows reads
// them.
TEST_F(CheckUser, VersionResourceAndManifestOfTheBuiltProgram) {
  const std::string exe = program_folder() + "\\x7r_ghost_check.exe";
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT fixed_size = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void **>(&fixed), &fixed_size));
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(3, std::sscanf(X7R_VERSION, "%u.%u.%u", &major, &minor, &patch));
  EXPECT_EQ((major << 16) | minor, fixed->dwFileVersionMS);
  EXPECT_EQ(patch << 16, fixed->dwFileVersionLS);
  EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
  struct value_case {
    const char *key;
    std::string value;
  };
  const std::string version = std::string(X7R_VERSION) + ".0";
  const value_case values[] = {
      {"FileVersion", version},
      {"ProductVersion", version},
      {"OriginalFilename", "x7r_ghost_check.exe"},
      {"ProductName", "x7r_ghost"},
  };
  for (const value_case &v : values) {
    char *text = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + v.key;
    ASSERT_TRUE(VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void **>(&text),
                               &length))
        << v.key;
    EXPECT_EQ(v.value, std::string(text)) << v.key;
  }
  char *copyright = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\LegalCopyright",
                             reinterpret_cast<void **>(&copyright), &length));
  EXPECT_EQ(0, std::strncmp(copyright, "Copyright ", 10)) << copyright;

  HMODULE file = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, file);
  HRSRC found = FindResourceA(file, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(nullptr, found);
  const char *bytes = static_cast<const char *>(LockResource(LoadResource(file, found)));
  const std::string manifest(bytes, SizeofResource(file, found));
  FreeLibrary(file);
  const char *const parts[] = {
      "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
  };
  for (const char *part : parts) EXPECT_NE(std::string::npos, manifest.find(part)) << part;
}

// Names saved as UTF-8 are what the plug-in reads byte for byte; the check says how they
// will show and how to save the file. ASCII names and names in the code page say nothing.
TEST_F(CheckUser, NamesSavedAsUtf8AreWarnedOf) {
  const std::string yamada_utf8 = "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e";  // 山田太郎
  const std::string rene_utf8 = "Ren\xc3\xa9";
  struct utf8_case {
    const char *what;
    std::string text;
    int utf8;
  };
  const utf8_case cases[] = {
      {"ASCII", "Ann Hale", 0},
      {"Japanese in UTF-8", yamada_utf8, 1},
      {"a Latin letter in UTF-8", rene_utf8, 1},
      {"code page 1252", "Ren\xe9", 0},
      {"code page 932", "\x8e\x52\x93\x63 \x91\xbe\x98\x59", 0},
      {"a cut sequence", "Ren\xc3", 0},
      {"an overlong form", "A\xc0\xaf", 0},
      {"a surrogate", "\xed\xa0\x80", 0},
  };
  for (const utf8_case &c : cases) EXPECT_EQ(c.utf8, looks_like_utf8(c.text)) << c.what;

  for (bool bom : {false, true}) {
    SCOPED_TRACE(bom ? "with a byte-order mark" : "without one");
    const std::string dir = make_temp_folder("x7r_check_utf8");
    write_bytes(dir + "\\m.csv", std::string(bom ? "\xef\xbb\xbf" : "") + "Night," + yamada_utf8 +
                                     ",,Ann Hale\r\n\r\n,501,501\r\n1,180,321,60,441\r\n"
                                     "2,180,141,60,381\r\n3,(141),0,,381\r\nD\r\n"
                                     "1,60,441,180,321\r\n2,60,381,180,141\r\n"
                                     "3,0,381,(141),0\r\nD\r\n");
    write_bytes(dir + "\\plain.csv", "Night,Ann Hale,,Bo\r\n\r\n,501,501\r\n1,180,321,60,441\r\n"
                                     "2,180,141,60,381\r\n3,(141),0,,381\r\nD\r\n");
    folder_report report;
    build_folder_report(dir.c_str(), &report);
    ASSERT_EQ(2u, report.files.size());
    const folder_file &m = report.files[0];
    EXPECT_EQ(2, m.legs);
    // One warning for the name, however many legs it won; none for the ASCII one.
    ASSERT_EQ(1u, m.warnings.size());
    EXPECT_EQ("line 1: the file is saved as UTF-8, which the plug-in reads as the system's code "
              "page: the name shows as \"" + yamada_utf8 + "\" in the dialog and the host; save "
              "the file as ANSI (Shift_JIS on a Japanese Windows), in Notepad with Save As, "
              "Encoding: ANSI",
              m.warnings[0]);
    EXPECT_TRUE(report.files[1].warnings.empty());
  }
}

// A reason that is true but leaves the user guessing says what the check saw, at which line;
// the same reason without that sight stays as it was.
TEST_F(CheckUser, ReasonsSayWhatTheySaw) {
  const std::string rounds = "1,180,321,60,441\r\n2,180,141,60,381\r\n";
  struct hint_case {
    const char *what;
    std::string text;
    std::string reason;
  };
  const hint_case cases[] = {
      {"spaces alone where the empty line should be",
       "Ev,Al,,Bo\r\n  \r\n,501,501\r\n" + rounds + "3,(141),0,,381\r\nD\r\n",
       "no empty line (CR LF CR LF) after the header; line 2 holds spaces alone; the empty line "
       "after the header must hold nothing at all"},
      {"a space before D",
       "Ev,Al,,Bo\r\n\r\n,501,501\r\n" + rounds + "3,(141),0,,381\r\n D\r\n",
       "no leg-end line (a line that begins with D), so no leg is ever closed; line 7 begins "
       "with a space before the D; a leg-end line must begin with the D itself"},
      {"every field in double quotes",
       "\"Ev\",\"Al\",\"\",\"Bo\"\r\n\r\n\"\",\"501\",\"501\"\r\n"
       "\"1\",\"180\",\"321\",\"60\",\"441\"\r\n"
       "\"D\"\r\n",
       "no round lines (lines that begin with a round number); every field of line 3 is in "
       "double quotes, as a spreadsheet exports them; the reader takes no quotes, so save the "
       "file without them"},
      {"a -0",
       "Ev,Al,,Bo\r\n\r\n,501,501\r\n" + rounds + "3,-0,0,,381\r\nD\r\n",
       "no marked score: no round holds a checkout in parentheses or with a minus sign, so no "
       "leg has a winner; the -0 on line 6 marks nothing: a minus sign marks a checkout only "
       "before a score above 0"},
      {"no marked score and nothing to add",
       "Ev,Al,,Bo\r\n\r\n,501,501\r\n" + rounds + "3,141,0,,381\r\nD\r\n",
       "no marked score: no round holds a checkout in parentheses or with a minus sign, so no "
       "leg has a winner"},
  };
  for (const hint_case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = make_temp_folder("x7r_check_hints");
    write_bytes(dir + "\\m.csv", c.text);
    folder_report report;
    build_folder_report(dir.c_str(), &report);
    ASSERT_EQ(1u, report.files.size());
    EXPECT_EQ(0, report.files[0].legs);
    EXPECT_EQ(c.reason, report.files[0].reason);
  }
}

// Under the Japanese code page and UI language (the Japanese locale's entry) the texts are
// Japanese, chosen as the dialog is, and --lang en gives the English; the JSON is the same.
TEST_F(CheckUser, JapaneseTextsUnderAJapaneseWindows) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932, not " << GetACP();
  EXPECT_EQ(text_language_japanese, user_text_language());
  const std::string dir = make_temp_folder("x7r_check_ja_texts");
  const std::string yamada = "\x8e\x52\x93\x63 \x91\xbe\x98\x59";  // 山田 太郎
  write_bytes(dir + "\\a.csv", "Ev," + yamada + ",,Ann\r\n\r\n,501,501\r\n1,180,321,60,441\r\n"
                               "2,180,141,60,381\r\n3,(141),0,,381\r\nD\r\n");
  write_bytes(dir + "\\b.csv", "");

  struct lang_case {
    std::vector<std::string> args;
    std::string out;
  };
  // The Japanese texts, in code page 932 as the program writes them to a file or pipe.
  auto sjis = [](const wchar_t *text) {
    char buffer[1024];
    int n = WideCharToMultiByte(932, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n - 1) : 0);
  };
  const std::string japanese =
      sjis(L"\x30d5\x30a9\x30eb\x30c0\x30fc\x306e\x78ba\x8a8d: ") + dir + "\n"  // フォルダーの確認:
      "  a.csv                   1 " + sjis(L"\x30ec\x30c3\x30b0") + "\n"      // レッグ
      "  b.csv                   0 " + sjis(L"\x30ec\x30c3\x30b0") + ": " +
      sjis(L"\x30d5\x30a1\x30a4\x30eb\x304c\x7a7a\x3067\x3059\n");  // ファイルが空です
  const lang_case cases[] = {
      {{dir}, japanese},
      {{"--lang", "ja", dir}, japanese},
      {{"--lang", "en", dir},
       "Folder check of " + dir + "\n  a.csv                   1 won leg\n"
       "  b.csv                   0 won legs: the file is empty\n"},
  };
  for (const lang_case &c : cases) {
    SCOPED_TRACE(c.args[0]);
    program_run run = run_check_program(c.args);
    EXPECT_EQ(0, run.exit_code);
    EXPECT_EQ(0u, run.out.find(c.out)) << run.out;
  }
  // The player table's columns line up under the Japanese headings.
  program_run run = run_check_program({dir});
  // プレイヤー 開始スコア レッグ数 レッグ平均 ラウンド平均
  const std::string head = sjis(L"  \x30d7\x30ec\x30a4\x30e4\x30fc \x958b\x59cb\x30b9\x30b3\x30a2"
                                L" \x30ec\x30c3\x30b0\x6570  \x30ec\x30c3\x30b0\x5e73\x5747"
                                L"  \x30e9\x30a6\x30f3\x30c9\x5e73\x5747\n");
  EXPECT_NE(std::string::npos, run.out.find(head + "  " + yamada + "         501        1"
                                            "      167.00        167.00\n"))
      << run.out;
  // Errors and usage in Japanese too; --lang en turns them back.
  program_run missing = run_check_program({dir + "\\none"});
  EXPECT_EQ("x7r_ghost_check: " + sjis(L"\x30d5\x30a9\x30eb\x30c0\x30fc ") + dir + "\\none" +
                sjis(L" \x306f\x5b58\x5728\x3057\x307e\x305b\x3093") + "\n",  // は存在しません
            missing.err);
  program_run help = run_check_program({"/?"});
  EXPECT_EQ(0u, help.out.find(sjis(L"\x4f7f\x3044\x65b9: x7r_ghost_check")));  // 使い方:
  program_run english = run_check_program({"--lang", "en", "/?"});
  EXPECT_EQ(0u, english.out.find(kUsageHead));

  // 山田太郎 saved as UTF-8 reads in code page 932 as 螻ｱ逕ｰ螟ｪ驛 and half a character; the
  // warning shows the whole characters, so the half takes nothing of the text after it.
  const std::string utf8_dir = make_temp_folder("x7r_check_ja_utf8");
  write_bytes(utf8_dir + "\\m.csv", "Ev,\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e,,Ann\r\n\r\n"
                                    ",501,501\r\n1,180,321,60,441\r\n2,180,141,60,381\r\n"
                                    "3,(141),0,,381\r\nD\r\n");
  folder_report report;
  build_folder_report(utf8_dir.c_str(), &report);
  ASSERT_EQ(1u, report.files.size());
  ASSERT_EQ(1u, report.files[0].warnings.size());
  const std::string shown = sjis(L"\x87bb\xff71\x9015\xff70\x879f\xff6a\x9a5b");
  EXPECT_NE(std::string::npos,
            report.files[0].warnings[0].find("the name shows as \"" + shown + "\" in the dialog"))
      << report.files[0].warnings[0];
}
}  // namespace
