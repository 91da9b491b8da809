// The settings store: the settings-file path worked out from the module's name, and the six
// keys loaded and saved through the private-profile functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/settings.h"
#include "dialog_support.h"

namespace {
// Lead bytes of code page 932, so the walk can be checked whatever the system's code page is.
BOOL WINAPI shift_jis_lead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
BOOL WINAPI no_lead(BYTE) { return FALSE; }

TEST(SettingsPath, CutsAtTheLastRealSeparator) {
  struct {
    const char *name;
    lead_byte_test lead;
    const char *folder;
    int32_t cut;  // 1: a separator was found
  } cases[] = {
      {"C:\\Games\\Darts\\x7r_ghost.x7r", shift_jis_lead, "C:\\Games\\Darts", 1},
      {"C:/Games/Darts/x7r_ghost.x7r", shift_jis_lead, "C:/Games/Darts", 1},
      {"C:\\Games/Darts\\x7r_ghost.x7r", shift_jis_lead, "C:\\Games/Darts", 1},
      {"C:\\Games\\Darts/x7r_ghost.x7r", shift_jis_lead, "C:\\Games\\Darts", 1},
      {"x7r_ghost.x7r", shift_jis_lead, "", 0},
      {"\\x7r_ghost.x7r", shift_jis_lead, "", 1},
      {"", shift_jis_lead, "", 0},
      // "\x83\x5c" is one double-byte character whose trail byte is the backslash byte.
      {"C:\\\x83\x5c\\x7r_ghost.x7r", shift_jis_lead, "C:\\\x83\x5c", 1},
      {"C:\\\x83\x5c\x83\x5c\\m.x7r", shift_jis_lead, "C:\\\x83\x5c\x83\x5c", 1},
      {"C:\\a\\\x83\x5cm.x7r", shift_jis_lead, "C:\\a", 1},
      {"C:\\a\\\x83\x5c", shift_jis_lead, "C:\\a", 1},
      // A lead byte at the very end: its missing trail byte ends the walk.
      {"C:\\a\\b\x83", shift_jis_lead, "C:\\a", 1},
      // Single-byte reading of the same name cuts inside the character.
      {"C:\\a\\\x83\x5cm.x7r", no_lead, "C:\\a\\\x83", 1},
      // A double-byte name whose only 0x5C is a trail byte holds no folder.
      {"\x83\x5cm.x7r", shift_jis_lead, "", 0},
  };
  for (auto &c : cases) {
    char name[MAX_PATH];
    lstrcpyA(name, c.name);
    EXPECT_EQ(c.cut, cut_to_folder(name, c.lead)) << c.name;
    EXPECT_STREQ(c.folder, name) << c.name;
  }
}

TEST(SettingsPath, JoinsFolderAndFileNameOrStaysEmptyWhenTooLong) {
  char out[SETTINGS_PATH_SIZE];
  EXPECT_EQ(1, build_settings_path("C:\\Games\\x7r_ghost.x7r", shift_jis_lead, out));
  EXPECT_STREQ("C:\\Games\\x7r_ghost.ini", out);
  EXPECT_EQ(1, build_settings_path("D:/plug/x7r_ghost.x7r", shift_jis_lead, out));
  EXPECT_STREQ("D:/plug\\x7r_ghost.ini", out);
  // A name with no folder would put the file in the current folder or at a drive's root.
  const char *no_folder[] = {"x7r_ghost.x7r", "", "\x83\x5cm.x7r"};
  for (const char *name : no_folder) {
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(0, build_settings_path(name, shift_jis_lead, out)) << name;
    EXPECT_EQ('\0', out[0]) << name;
  }
  EXPECT_EQ(1, build_settings_path("\\x7r_ghost.x7r", shift_jis_lead, out));
  EXPECT_STREQ("\\x7r_ghost.ini", out);
  // 241 characters of folder + "\x7r_ghost.ini" (14) = 255, the most the path holds.
  struct {
    size_t folder_length;
    int32_t fits;
  } cases[] = {{240, 1}, {241, 1}, {242, 0}, {258, 0}};
  for (auto &c : cases) {
    std::string folder = "C:\\" + std::string(c.folder_length - 3, 'd');
    std::string name = folder + "\\x7r_ghost.x7r";
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(c.fits, build_settings_path(name.c_str(), shift_jis_lead, out)) << c.folder_length;
    if (c.fits) {
      EXPECT_EQ(folder + "\\x7r_ghost.ini", std::string(out));
    } else {
      EXPECT_EQ('\0', out[0]) << c.folder_length;
    }
  }
}

TEST(SettingsPath, AttachNamesTheFileBesideTheModule) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string expected = exe;
  expected = expected.substr(0, expected.find_last_of("\\/")) + "\\x7r_ghost.ini";
  settings saved = g_settings;
  settings_attach(GetModuleHandleA(nullptr));
  EXPECT_EQ(GetModuleHandleA(nullptr), g_settings.instance);
  EXPECT_EQ(expected, std::string(g_settings.file_path));
  g_settings = saved;
}

// Stand-ins for GetModuleFileNameA at attach: what each leaves in the buffer, and its result.
const char *g_fake_name = "";
DWORD g_fake_result = 0;
DWORD WINAPI fake_module_file_name(HMODULE, LPSTR name, DWORD size) {
  if (g_fake_name) lstrcpynA(name, g_fake_name, static_cast<int>(size));
  return g_fake_result;
}

// When the module's own name cannot be had, the path stays empty: defaults, nothing read and
// nothing written, exactly as for a folder too long for the path.
TEST(SettingsPath, FailedModuleNameAtAttachMeansNoSettingsFile) {
  struct {
    const char *left_in_buffer;  // null: the buffer is not touched
    DWORD result;
    const char *file_path;
  } cases[] = {
      {nullptr, 0, ""},
      {"", 0, ""},
      {"x7r_ghost.x7r", 0, ""},
      {"C:\\Games\\x7r_ghost.x7r", 0, ""},  // a failure is a failure, whatever was written
      {"x7r_ghost.x7r", 13, ""},             // a name without a folder
      {"C:\\Games\\x7r_ghost.x7r", 22, "C:\\Games\\x7r_ghost.ini"},
  };
  settings saved = g_settings;
  settings_attach_calls attach = {fake_module_file_name};
  settings_set_attach_calls(&attach);
  for (auto &c : cases) {
    SCOPED_TRACE(c.left_in_buffer ? c.left_in_buffer : "(untouched)");
    g_fake_name = c.left_in_buffer;
    g_fake_result = c.result;
    std::memset(&g_settings, 'x', sizeof g_settings);
    settings_attach(GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA(nullptr), g_settings.instance);
    EXPECT_STREQ(c.file_path, g_settings.file_path);
    if (c.file_path[0]) continue;
    EXPECT_STREQ("", g_settings.path);
    EXPECT_EQ(501, g_settings.start_score);
    EXPECT_STREQ("", g_settings.name);
    EXPECT_EQ(0, g_settings.random);
    EXPECT_EQ(0, g_settings.hidden);
    EXPECT_EQ(1, g_settings.first);
  }
  settings_set_attach_calls(nullptr);
  g_settings = saved;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { reset_settings_for_test("settings"); }
  std::string file() const { return g_settings.file_path; }
  void scribble() {
    std::memset(g_settings.path, 'p', 40);
    std::memset(g_settings.name, 'n', 40);
    g_settings.start_score = -99;
    g_settings.random = g_settings.hidden = g_settings.first = 42;
  }
};

TEST_F(SettingsFile, DefaultsWithoutFile) {
  scribble();
  load_settings();
  EXPECT_STREQ("", g_settings.path);
  EXPECT_EQ(501, g_settings.start_score);
  EXPECT_STREQ("", g_settings.name);
  EXPECT_EQ(0, g_settings.random);
  EXPECT_EQ(0, g_settings.hidden);
  EXPECT_EQ(1, g_settings.first);
}

TEST_F(SettingsFile, MissingKeysTakeDefaultsAndValuesStayUnchecked) {
  struct {
    const char *text;
    int start_score, random, hidden, first;
  } cases[] = {
      {"[OPTION]\r\nfirst=0\r\n", 501, 0, 0, 0},
      {"[OPTION]\r\nrandom=2\r\nhidden=7\r\nfirst=-3\r\nstart_score=-40\r\n", -40, 2, 7, -3},
      {"[CSV]\r\nfirst=0\r\nrandom=1\r\n", 501, 0, 0, 1},  // keys in the wrong section
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.text);
    write_file(file(), c.text);
    scribble();
    load_settings();
    EXPECT_STREQ("", g_settings.path);
    EXPECT_STREQ("", g_settings.name);
    EXPECT_EQ(c.start_score, g_settings.start_score);
    EXPECT_EQ(c.random, g_settings.random);
    EXPECT_EQ(c.hidden, g_settings.hidden);
    EXPECT_EQ(c.first, g_settings.first);
  }
}

TEST_F(SettingsFile, SaveWritesAllSixKeysInOrderAndLoadsBack) {
  lstrcpyA(g_settings.path, "C:\\Darts\\Matches");
  g_settings.start_score = -301;
  lstrcpyA(g_settings.name, "Ann Hale");
  g_settings.random = 1;
  g_settings.hidden = 0;
  g_settings.first = 0;
  EXPECT_EQ(1, save_settings());
  EXPECT_EQ(
      "[CSV]\r\npath=C:\\Darts\\Matches\r\n[OPTION]\r\nstart_score=-301\r\nname=Ann Hale\r\n"
      "random=1\r\nhidden=0\r\nfirst=0\r\n",
      read_file(file()));
  scribble();
  load_settings();
  EXPECT_STREQ("C:\\Darts\\Matches", g_settings.path);
  EXPECT_EQ(-301, g_settings.start_score);
  EXPECT_STREQ("Ann Hale", g_settings.name);
  EXPECT_EQ(1, g_settings.random);
  EXPECT_EQ(0, g_settings.hidden);
  EXPECT_EQ(0, g_settings.first);
}

TEST_F(SettingsFile, SaveKeepsOtherLinesAndWritesAnEmptyName) {
  write_file(file(), "[OTHER]\r\nkeep=yes\r\n[OPTION]\r\nname=Old\r\nextra=1\r\n");
  g_settings.name[0] = '\0';
  save_settings();
  char text[64];
  GetPrivateProfileStringA("OTHER", "keep", "", text, sizeof text, g_settings.file_path);
  EXPECT_STREQ("yes", text);
  GetPrivateProfileStringA("OPTION", "extra", "", text, sizeof text, g_settings.file_path);
  EXPECT_STREQ("1", text);
  GetPrivateProfileStringA("OPTION", "name", "<absent>", text, sizeof text, g_settings.file_path);
  EXPECT_STREQ("", text);
}

TEST_F(SettingsFile, LongTextsAreWrittenWholeAndReadBackCutTo254) {
  const size_t lengths[] = {253, 254, 255, 256, 258};
  for (size_t n : lengths) {
    SCOPED_TRACE(n);
    std::string folder = "C:\\" + std::string(n - 3, 'f');
    std::string name(n < 255 ? n : 255, 'N');
    lstrcpyA(g_settings.path, folder.c_str());
    lstrcpyA(g_settings.name, name.c_str());
    save_settings();
    EXPECT_NE(std::string::npos, read_file(file()).find("path=" + folder + "\r\n"));
    scribble();
    load_settings();
    EXPECT_EQ(folder.substr(0, 254), std::string(g_settings.path));
    EXPECT_EQ(name.substr(0, 254), std::string(g_settings.name));
  }
}

TEST_F(SettingsFile, NoSettingsFileMeansDefaultsAndNothingWritten) {
  std::string elsewhere = file();
  write_file(elsewhere, "[OPTION]\r\nfirst=0\r\nstart_score=301\r\n");
  g_settings.file_path[0] = '\0';
  scribble();
  load_settings();
  EXPECT_EQ(501, g_settings.start_score);
  EXPECT_EQ(1, g_settings.first);
  EXPECT_STREQ("", g_settings.path);
  lstrcpyA(g_settings.path, "C:\\x7r_marker_folder");
  EXPECT_EQ(0, save_settings());  // nothing was saved
  // An empty file name would send the private-profile functions to the system's own file.
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  std::string win_ini = std::string(windows) + "\\win.ini";
  EXPECT_EQ(std::string::npos, read_file(win_ini).find("x7r_marker_folder"));
  char text[64];
  GetProfileStringA("CSV", "path", "<absent>", text, sizeof text);
  EXPECT_STREQ("<absent>", text);
  EXPECT_EQ("[OPTION]\r\nfirst=0\r\nstart_score=301\r\n", read_file(elsewhere));
}

// Run with the ANSI code page 932 (LC_ALL=ja_JP.UTF-8): the platform's own lead-byte test and
// the module's real file name in a folder whose name ends in a trail byte 0x5C.
TEST(SettingsJapanese, ModuleInAFolderWhoseTrailByteIsABackslash) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
  EXPECT_TRUE(IsDBCSLeadByte(0x83));
  char out[SETTINGS_PATH_SIZE];
  build_settings_path("C:\\\x83\x5c\\x7r_ghost.x7r", IsDBCSLeadByte, out);
  EXPECT_STREQ("C:\\\x83\x5c\\x7r_ghost.ini", out);

  // A copy of the built module in such a folder, loaded for real: its file name comes back
  // from the platform in code page 932.
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string build = exe;
  build = build.substr(0, build.find_last_of("\\/"));
  build = build.substr(0, build.find_last_of("\\/"));
  std::string folder = support_temp_folder("ja") + "\\\x83\x5c";  // the katakana "so"
  // Wine needs a Japanese locale on the Linux side too, or it cannot name such a folder.
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << "error " << GetLastError();
  std::string module = support_copy_file(build + "\\x7r_ghost.x7r", folder);
  write_file(folder + "\\x7r_ghost.ini", "[OPTION]\r\nfirst=0\r\nstart_score=701\r\n");
  HMODULE copy = LoadLibraryA(module.c_str());
  ASSERT_NE(nullptr, copy) << module;
  settings saved = g_settings;
  settings_attach(copy);
  EXPECT_EQ(folder + "\\x7r_ghost.ini", std::string(g_settings.file_path));
  EXPECT_EQ(0, g_settings.first);
  EXPECT_EQ(701, g_settings.start_score);
  g_settings = saved;
  FreeLibrary(copy);
}
}  // namespace
