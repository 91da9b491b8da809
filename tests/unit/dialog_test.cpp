// The setup dialog run modally under a real window manager-less X display, driven as a user
// would drive it: picks in the lists with their change notification, clicks, message boxes read
// and closed, the folder chooser worked through its tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "config/settings.h"
#include "config/setup_dialog.h"
#include "dialog_support.h"
#include "plugin/memory.h"

namespace {
const char kNoFolder[] = "Please select the CSV file.";
const char kNoScore[] = "Please select the start score.";
const char kNoPlayer[] = "Please select the player name.";

step look() { return {STEP_LOOK, "", 0}; }
step pick_score(const char *t) { return {STEP_PICK_SCORE, t, 0}; }
step pick_player(const char *t) { return {STEP_PICK_PLAYER, t, 0}; }
step click(int id) { return {STEP_CLICK, "", id}; }
step refused() { return {STEP_REFUSED, "", 0}; }
step game_on() { return {STEP_GAME_ON, "", 0}; }
step cancel() { return {STEP_CANCEL, "", 0}; }
step browse(const std::string &folder) { return {STEP_BROWSE, folder, 0}; }
step browse_cancel() { return {STEP_BROWSE_CANCEL, "", 0}; }

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class SetupDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings_for_test("dlg_settings");
    std::memset(&ctx, 0, sizeof ctx);
    owner = ui_create_owner(100, 100, 640, 480);
    ASSERT_NE(nullptr, owner);
  }
  void TearDown() override {
    mem_free_clear(&ctx.records);
    DestroyWindow(owner);
  }
  // Runs the dialog with these steps; fails the test when the driver saw something unexpected.
  INT_PTR run(dialog_script *s) {
    bool ok = false;
    std::string failure;
    INT_PTR r = run_setup_dialog(owner, &ctx, s, &ok, &failure);
    EXPECT_TRUE(ok) << failure;
    return r;
  }
  std::string ini(const char *section, const char *key) {
    char text[512];
    GetPrivateProfileStringA(section, key, "<absent>", text, sizeof text, g_settings.file_path);
    return text;
  }

  plugin_context ctx;
  HWND owner;
};

TEST_F(SetupDialog, FirstUseWithoutFolderRefusesGameOnAndStaysOpen) {
  dialog_script s;
  s.steps = {look(), refused(), look(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(2u, s.views.size());
  EXPECT_EQ("", s.views[0].folder);
  EXPECT_TRUE(s.views[0].scores.empty());
  EXPECT_TRUE(s.views[0].players.empty());
  EXPECT_FALSE(s.views[0].hidden_enabled);
  EXPECT_TRUE(s.open_after_refusal);
  ASSERT_EQ(1u, s.messages.size());
  EXPECT_EQ(kNoFolder, s.messages[0]);
  EXPECT_EQ("x7r_ghost", s.captions[0]);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_settings.file_path));
}

TEST_F(SetupDialog, SavedScoreMissingFromLibrarySelectsNothingUntilAScoreIsChosen) {
  std::string folder =
      write_match_folder("dlg_301_701", {{"Ann", 301}, {"Cy", 701}, {"Ben", 301}, {"Di", 701}});
  lstrcpyA(g_settings.path, folder.c_str());
  g_settings.start_score = 501;
  lstrcpyA(g_settings.name, "Ann");
  dialog_script s;
  s.steps = {look(), pick_score("301"), look(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(2u, s.views.size());
  EXPECT_EQ(folder, s.views[0].folder);
  EXPECT_EQ((std::vector<std::string>{"301", "701"}), s.views[0].scores);
  EXPECT_EQ(-1, s.views[0].score_selection);
  EXPECT_TRUE(s.views[0].players.empty());
  EXPECT_EQ((std::vector<std::string>{"Ann", "Ben"}), s.views[1].players);
  EXPECT_EQ(-1, s.views[1].player_selection);
  EXPECT_EQ(4, ctx.record_count);
}

TEST_F(SetupDialog, StartScoresAreListedInTextOrderAndFoundByPrefix) {
  std::string folder = write_match_folder(
      "dlg_scores", {{"A", 501}, {"B", 301}, {"C", 1001}, {"D", 50}, {"E", 501}, {"F", 1001}});
  lstrcpyA(g_settings.path, folder.c_str());
  struct {
    int saved;
    const char *selected;  // empty: none
    std::vector<std::string> players;
  } cases[] = {
      {501, "501", {"A", "E"}},
      {50, "50", {"D"}},  // "50" sorts before "501", so the prefix search meets it first
      {1001, "1001", {"C", "F"}},
      {5, "50", {}},  // the saved text only begins an item: that item is selected
      {-1, "", {}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.saved);
    g_settings.start_score = c.saved;
    dialog_script s;
    s.steps = {look(), cancel()};
    EXPECT_EQ(0, run(&s));
    ASSERT_EQ(1u, s.views.size());
    EXPECT_EQ((std::vector<std::string>{"1001", "301", "50", "501"}), s.views[0].scores);
    EXPECT_EQ(c.selected, s.views[0].score_text);
    // The player list follows the saved number itself, not the list's selection.
    EXPECT_EQ(c.players, sorted(s.views[0].players));
  }
}

TEST_F(SetupDialog, NamesDifferingInCaseOrByPrefixAreSeparateItems) {
  std::string folder = write_match_folder(
      "dlg_bob", {{"Bob", 501}, {"bob", 501}, {"Bobby", 501}, {"Bob", 501}, {"Bo", 301}});
  lstrcpyA(g_settings.path, folder.c_str());
  dialog_script s;
  s.steps = {look(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(1u, s.views.size());
  EXPECT_EQ((std::vector<std::string>{"Bob", "Bobby", "bob"}), sorted(s.views[0].players));
}

// The item a sorted drop-down list's prefix search (CB_FINDSTRING from the top) finds for text
// among items, asked of the platform itself on a list of the player list's style; empty when it
// finds none. How the search treats an empty text is the platform's own.
std::string platform_prefix_hit(const std::vector<std::string> &items, const char *text) {
  HWND owner = ui_create_owner(0, 0, 200, 200);
  HWND list = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL,
                            0, 0, 100, 100, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  for (const std::string &item : items)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  LRESULT found =
      SendMessageA(list, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  std::string hit;
  if (found != CB_ERR) {
    char item[256] = "";
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(item));
    hit = item;
  }
  DestroyWindow(owner);
  return hit;
}

TEST_F(SetupDialog, SavedNameSelectsTheFirstItemItBegins) {
  std::string folder = write_match_folder("dlg_bobby", {{"Bobby", 501}, {"Al", 501}});
  lstrcpyA(g_settings.path, folder.c_str());
  struct {
    const char *saved;
    const char *selected;
    bool platform_decides;  // the selection is whatever the platform's prefix search finds
  } cases[] = {{"Bob", "Bobby", false}, {"bOBBY", "Bobby", false}, {"Al", "Al", false},
               {"Zed", "", false},
               // An empty saved name: Wine's search finds nothing (no player selected); what
               // Windows finds is not documented, so the platform is asked.
               {"", nullptr, true}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.saved);
    lstrcpyA(g_settings.name, c.saved);
    dialog_script s;
    s.steps = {look(), cancel()};
    EXPECT_EQ(0, run(&s));
    ASSERT_EQ(1u, s.views.size());
    std::string expected =
        c.platform_decides ? platform_prefix_hit(s.views[0].players, c.saved) : c.selected;
    EXPECT_EQ(expected, s.views[0].player_text);
  }
}

TEST_F(SetupDialog, RandomWithoutPlayerIsAcceptedAndWritesAnEmptyName) {
  std::string folder = write_match_folder("dlg_random", {{"Ann", 501}});
  lstrcpyA(g_settings.path, folder.c_str());
  lstrcpyA(g_settings.name, "Zed");  // matches nothing: no player selected
  dialog_script s;
  s.steps = {look(), click(IDC_RANDOM), look(), game_on()};
  EXPECT_EQ(1, run(&s));
  ASSERT_EQ(2u, s.views.size());
  EXPECT_EQ(-1, s.views[0].player_selection);
  EXPECT_FALSE(s.views[0].hidden_enabled);
  EXPECT_TRUE(s.views[1].hidden_enabled);
  EXPECT_EQ("", std::string(g_settings.name));
  EXPECT_EQ(1, g_settings.random);
  EXPECT_EQ("", ini("OPTION", "name"));  // written, with an empty value
  EXPECT_NE(std::string::npos, read_file(g_settings.file_path).find("name=\r\n"));
  load_settings();
  EXPECT_EQ("", std::string(g_settings.name));
  EXPECT_EQ(1, g_settings.random);
}

TEST_F(SetupDialog, RefusedGameOnKeepsWhatItStoredAndLeavesTheFileAlone) {
  std::string folder = write_match_folder("dlg_refused", {{"Ann", 301}, {"Ben", 501}});
  const std::string old_file = "[CSV]\r\npath=C:\\old\r\n[OPTION]\r\nfirst=1\r\n";
  write_file(g_settings.file_path, old_file);
  lstrcpyA(g_settings.path, folder.c_str());
  g_settings.start_score = 501;
  lstrcpyA(g_settings.name, "Ben");
  g_settings.random = 1;
  g_settings.first = 1;
  dialog_script s;
  // Random off, hidden on, "Ghost is First" on, a start score without the saved player.
  s.steps = {click(IDC_HIDDEN), click(IDC_RANDOM), click(IDC_FIRST), pick_score("301"), refused(),
             cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(1u, s.messages.size());
  EXPECT_EQ(kNoPlayer, s.messages[0]);
  EXPECT_EQ(folder, std::string(g_settings.path));
  EXPECT_EQ(301, g_settings.start_score);
  EXPECT_EQ(0, g_settings.random);
  EXPECT_EQ(1, g_settings.hidden);
  EXPECT_EQ("", std::string(g_settings.name));
  EXPECT_EQ(1, g_settings.first);  // never reached
  EXPECT_EQ(old_file, read_file(g_settings.file_path));
}

TEST_F(SetupDialog, EachRefusalShowsItsOwnMessage) {
  std::string empty = write_match_folder("dlg_nocsv", {});
  lstrcpyA(g_settings.path, empty.c_str());
  dialog_script s;
  s.steps = {look(), refused(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(1u, s.messages.size());
  EXPECT_EQ(kNoScore, s.messages[0]);
  EXPECT_EQ("x7r_ghost", s.captions[0]);
  EXPECT_TRUE(s.views[0].scores.empty());
  EXPECT_EQ(empty, std::string(g_settings.path));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_settings.file_path));
}

TEST_F(SetupDialog, AnEmptyPlayerItemCountsAsNoPlayer) {
  std::string folder = write_match_folder("dlg_noname", {{"", 501}, {"Ann", 501}});
  lstrcpyA(g_settings.path, folder.c_str());
  dialog_script s;
  s.steps = {pick_player(""), look(), refused(), click(IDC_RANDOM), game_on()};
  EXPECT_EQ(1, run(&s));
  ASSERT_EQ(1u, s.views.size());
  EXPECT_NE(-1, s.views[0].player_selection);
  EXPECT_EQ("", s.views[0].player_text);
  ASSERT_EQ(1u, s.messages.size());
  EXPECT_EQ(kNoPlayer, s.messages[0]);
  EXPECT_EQ("", ini("OPTION", "name"));
  EXPECT_EQ("1", ini("OPTION", "random"));
}

// Records the style of every warning box the dialog asks for, then shows the box.
std::vector<UINT> g_box_styles;
int WINAPI recording_message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  g_box_styles.push_back(type);
  return MessageBoxA(owner, text, caption, type);
}

TEST_F(SetupDialog, EveryRefusalIsAWarningWithTheExclamationIconAndOnlyOK) {
  std::string empty = write_match_folder("dlg_warn_empty", {});
  std::string folder = write_match_folder("dlg_warn", {{"Ann", 501}});
  struct {
    std::string saved_folder;
    const char *saved_name;
    const char *message;
  } cases[] = {{"", "", kNoFolder}, {empty, "", kNoScore}, {folder, "Zed", kNoPlayer}};
  // The style the box is asked for is what holds on every platform; the icon's handle is the
  // platform's own business (Windows may load the icon at another size than LoadIcon's).
  setup_dialog_calls calls = {recording_message_box};
  setup_set_dialog_calls(&calls);
  for (auto &c : cases) {
    g_box_styles.clear();
    SCOPED_TRACE(c.message);
    lstrcpyA(g_settings.path, c.saved_folder.c_str());
    lstrcpyA(g_settings.name, c.saved_name);
    dialog_script s;
    s.steps = {refused(), cancel()};
    EXPECT_EQ(0, run(&s));
    ASSERT_EQ(1u, s.messages.size());
    EXPECT_EQ(c.message, s.messages[0]);
    EXPECT_EQ("x7r_ghost", s.captions[0]);
    ASSERT_EQ(1u, g_box_styles.size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), g_box_styles[0] & MB_ICONMASK);
    EXPECT_EQ(static_cast<UINT>(MB_OK), g_box_styles[0] & MB_TYPEMASK);
    ASSERT_EQ(1u, s.icons.size());
    EXPECT_NE(nullptr, s.icons[0]) << "the box shows an icon";
    EXPECT_EQ((std::vector<int>{IDOK}), s.buttons[0]);
  }
  setup_set_dialog_calls(nullptr);
}

TEST_F(SetupDialog, TwoContextsShareOneSetOfSettings) {
  std::string folder = write_match_folder("dlg_shared", {{"Ann", 501}, {"Ben", 301}});
  lstrcpyA(g_settings.path, folder.c_str());
  lstrcpyA(g_settings.name, "Ann");
  dialog_script first;
  first.steps = {pick_score("301"), pick_player("Ben"), click(IDC_FIRST), game_on()};
  EXPECT_EQ(1, run(&first));
  plugin_context other;
  std::memset(&other, 0, sizeof other);
  dialog_script second;
  second.steps = {look(), cancel()};
  bool ok = false;
  std::string failure;
  EXPECT_EQ(0, run_setup_dialog(owner, &other, &second, &ok, &failure));
  EXPECT_TRUE(ok) << failure;
  ASSERT_EQ(1u, second.views.size());
  EXPECT_EQ("301", second.views[0].score_text);
  EXPECT_EQ("Ben", second.views[0].player_text);
  EXPECT_TRUE(second.views[0].first);
  EXPECT_EQ(2, other.record_count);
  mem_free_clear(&other.records);
}

TEST_F(SetupDialog, HiddenStaysCheckedWhenRandomIsTurnedOff) {
  std::string folder = write_match_folder("dlg_hidden", {{"Ann", 501}});
  lstrcpyA(g_settings.path, folder.c_str());
  lstrcpyA(g_settings.name, "Ann");
  g_settings.random = 1;
  dialog_script s;
  s.steps = {look(), click(IDC_HIDDEN), click(IDC_RANDOM), look(), game_on()};
  EXPECT_EQ(1, run(&s));
  ASSERT_EQ(2u, s.views.size());
  EXPECT_TRUE(s.views[0].random);
  EXPECT_TRUE(s.views[0].hidden_enabled);
  EXPECT_FALSE(s.views[1].random);
  EXPECT_FALSE(s.views[1].hidden_enabled);
  EXPECT_TRUE(s.views[1].hidden);
  EXPECT_EQ(1, g_settings.hidden);
  EXPECT_EQ(0, g_settings.random);
  EXPECT_EQ("1", ini("OPTION", "hidden"));
}

TEST_F(SetupDialog, GhostIsFirstGivesSlotZeroAndOutOfRangeValuesShowUnchecked) {
  std::string folder = write_match_folder("dlg_first", {{"Ann", 501}});
  struct {
    int saved_random, saved_hidden, saved_first;
    bool click_first;
    bool shown_first;
    int stored_first;
  } cases[] = {
      {0, 0, 1, true, false, 0},  {0, 0, 1, false, false, 1}, {0, 0, 0, false, true, 0},
      {0, 0, 0, true, true, 1},   {2, 2, 5, false, false, 1}, {2, 2, -1, true, false, 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.saved_first << (c.click_first ? " clicked" : ""));
    lstrcpyA(g_settings.path, folder.c_str());
    lstrcpyA(g_settings.name, "Ann");
    g_settings.random = c.saved_random;
    g_settings.hidden = c.saved_hidden;
    g_settings.first = c.saved_first;
    dialog_script s;
    s.steps = {look()};
    if (c.click_first) s.steps.push_back(click(IDC_FIRST));
    s.steps.push_back(game_on());
    EXPECT_EQ(1, run(&s));
    ASSERT_EQ(1u, s.views.size());
    EXPECT_EQ(c.shown_first, s.views[0].first);
    EXPECT_FALSE(s.views[0].random);
    EXPECT_FALSE(s.views[0].hidden);
    EXPECT_EQ(c.stored_first, g_settings.first);
    EXPECT_EQ(std::to_string(c.stored_first), ini("OPTION", "first"));
    EXPECT_EQ(0, g_settings.random);
    EXPECT_EQ(0, g_settings.hidden);
  }
}

TEST_F(SetupDialog, SettingsFileAfterGameOnReadsBackKeyByKey) {
  std::string folder = write_match_folder("dlg_file", {{"Ann Hale", 701}, {"Tom", 301}});
  lstrcpyA(g_settings.path, folder.c_str());
  g_settings.start_score = 701;
  lstrcpyA(g_settings.name, "ann");
  dialog_script s;
  s.steps = {click(IDC_RANDOM), click(IDC_HIDDEN), click(IDC_FIRST), game_on()};
  EXPECT_EQ(1, run(&s));
  EXPECT_EQ(folder, ini("CSV", "path"));
  EXPECT_EQ("701", ini("OPTION", "start_score"));
  EXPECT_EQ("Ann Hale", ini("OPTION", "name"));
  EXPECT_EQ("1", ini("OPTION", "random"));
  EXPECT_EQ("1", ini("OPTION", "hidden"));
  EXPECT_EQ("0", ini("OPTION", "first"));
  // The keys stand in their fixed order.
  std::string text = read_file(g_settings.file_path);
  const char *keys[] = {"[CSV]",   "path=",   "[OPTION]", "start_score=",
                        "name=",   "random=", "hidden=",  "first="};
  size_t at = 0;
  for (const char *k : keys) {
    size_t found = text.find(k, at);
    ASSERT_NE(std::string::npos, found) << k << " in\n" << text;
    at = found;
  }
  std::memset(g_settings.path, 'x', 20);
  g_settings.start_score = 0;
  g_settings.first = 7;
  load_settings();
  EXPECT_EQ(folder, std::string(g_settings.path));
  EXPECT_EQ(701, g_settings.start_score);
  EXPECT_EQ("Ann Hale", std::string(g_settings.name));
  EXPECT_EQ(1, g_settings.random);
  EXPECT_EQ(1, g_settings.hidden);
  EXPECT_EQ(0, g_settings.first);
}

TEST_F(SetupDialog, EscapeCloseBoxAndCancelAllEndWithZeroAndWriteNothing) {
  const step_kind ends[] = {STEP_CANCEL, STEP_ESCAPE, STEP_CLOSE_BOX};
  std::string folder = write_match_folder("dlg_end", {{"Ann", 501}});
  for (step_kind k : ends) {
    SCOPED_TRACE(k);
    lstrcpyA(g_settings.path, folder.c_str());
    lstrcpyA(g_settings.name, "Ann");
    dialog_script s;
    s.steps = {click(IDC_FIRST), {k, "", 0}};
    EXPECT_EQ(0, run(&s));
    EXPECT_EQ(1, g_settings.first);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_settings.file_path));
  }
}

TEST_F(SetupDialog, BrowseThenCancelKeepsTheOldFolderButTheNewLibrary) {
  std::string old_folder = write_match_folder("dlg_old", {{"Old", 501}});
  std::string new_folder = write_match_folder(
      "dlg_new", {{"Ann", 1001}, {"Ben", 301}, {"Cy", 1001}, {"Di", 501}});
  lstrcpyA(g_settings.path, old_folder.c_str());
  dialog_script s;
  s.steps = {look(), browse(new_folder), look(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(2u, s.views.size());
  EXPECT_EQ(old_folder, s.views[0].folder);
  EXPECT_EQ(new_folder, s.views[1].folder);
  EXPECT_EQ((std::vector<std::string>{"1001", "301", "501"}), s.views[1].scores);
  EXPECT_EQ("1001", s.views[1].score_text);
  EXPECT_EQ((std::vector<std::string>{"Ann", "Cy"}), sorted(s.views[1].players));
  EXPECT_EQ(-1, s.views[1].player_selection);
  EXPECT_EQ(old_folder, std::string(g_settings.path));
  ASSERT_EQ(4, ctx.record_count);
  for (int i = 0; i < ctx.record_count; ++i) EXPECT_STRNE("Old", ctx.records[i].name);
}

TEST_F(SetupDialog, BrowseCancelledChangesNothing) {
  std::string folder = write_match_folder("dlg_keep", {{"Ann", 501}, {"Ben", 301}});
  lstrcpyA(g_settings.path, folder.c_str());
  lstrcpyA(g_settings.name, "Ben");
  g_settings.start_score = 301;
  dialog_script s;
  s.steps = {look(), browse_cancel(), look(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(2u, s.views.size());
  EXPECT_EQ(s.views[0].folder, s.views[1].folder);
  EXPECT_EQ(s.views[0].scores, s.views[1].scores);
  EXPECT_EQ("301", s.views[1].score_text);
  EXPECT_EQ("Ben", s.views[1].player_text);
  EXPECT_EQ(2, ctx.record_count);
}

TEST_F(SetupDialog, BrowseToFolderWithoutMatchFilesEmptiesBothLists) {
  std::string folder = write_match_folder("dlg_full", {{"Ann", 501}});
  std::string empty = write_match_folder("dlg_empty", {});
  lstrcpyA(g_settings.path, folder.c_str());
  lstrcpyA(g_settings.name, "Ann");
  dialog_script s;
  s.steps = {browse(empty), look(), refused(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(1u, s.views.size());
  EXPECT_TRUE(s.views[0].scores.empty());
  EXPECT_TRUE(s.views[0].players.empty());
  ASSERT_EQ(1u, s.messages.size());
  EXPECT_EQ(kNoScore, s.messages[0]);
  EXPECT_EQ(0, ctx.record_count);
}

TEST_F(SetupDialog, LongFolderIsReadBackWithItsLimit) {
  // The folder box gives back at most 258 characters; the folder need not exist.
  struct {
    size_t length;
    size_t stored;
  } cases[] = {{255, 255}, {258, 258}, {259, 258}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.length);
    std::string folder = "C:\\" + std::string(c.length - 3, 'f');
    lstrcpyA(g_settings.path, folder.c_str());
    dialog_script s;
    s.steps = {refused(), cancel()};  // the missing folder yields no start score
    EXPECT_EQ(0, run(&s));
    ASSERT_EQ(1u, s.messages.size());
    EXPECT_EQ(kNoScore, s.messages[0]);
    EXPECT_EQ(folder.substr(0, c.stored), std::string(g_settings.path));
  }
}

TEST_F(SetupDialog, UnwritableSettingsFileStillGivesASuccessfulGameOn) {
  std::string folder = write_match_folder("dlg_ro", {{"Ann", 501}});
  // The settings-file path names a folder: no file can be written there.
  CreateDirectoryA(g_settings.file_path, nullptr);
  lstrcpyA(g_settings.path, folder.c_str());
  lstrcpyA(g_settings.name, "Ann");
  dialog_script s;
  s.steps = {click(IDC_FIRST), game_on()};
  EXPECT_EQ(1, run(&s));
  EXPECT_EQ(0, g_settings.first);
  EXPECT_EQ("Ann", std::string(g_settings.name));
  DWORD attributes = GetFileAttributesA(g_settings.file_path);
  EXPECT_NE(0u, attributes & FILE_ATTRIBUTE_DIRECTORY);
  RemoveDirectoryA(g_settings.file_path);
}

TEST_F(SetupDialog, CentredOnTheOwnerAndClampedAtTheScreenOrigin) {
  struct {
    int x, y, w, h;
    bool clamped;
  } owners[] = {{100, 100, 640, 480, false}, {0, 0, 40, 30, true}, {300, 200, 500, 400, false}};
  for (auto &o : owners) {
    SCOPED_TRACE(o.x);
    DestroyWindow(owner);
    owner = ui_create_owner(o.x, o.y, o.w, o.h);
    dialog_script s;
    s.steps = {look(), cancel()};
    EXPECT_EQ(0, run(&s));
    ASSERT_EQ(1u, s.views.size());
    const RECT &r = s.views[0].rect;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (o.clamped) {
      EXPECT_EQ(0, r.left);
      EXPECT_EQ(0, r.top);
    } else {
      EXPECT_EQ(o.x + (o.w - w) / 2, r.left);
      EXPECT_EQ(o.y + (o.h - h) / 2, r.top);
    }
  }
}

// With Japanese as the user interface language the platform picks the Japanese template and
// strings; the message's bytes are those of the ANSI code page, whichever it is.
TEST_F(SetupDialog, JapaneseLabelsAndMessages) {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_JAPANESE)
    GTEST_SKIP() << "needs Japanese as the user interface language";
  auto ansi = [](const char *utf8) {
    wchar_t w[256];
    char a[512];
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w, 256);
    WideCharToMultiByte(CP_ACP, 0, w, -1, a, sizeof a, nullptr, nullptr);
    return std::string(a);
  };
  dialog_script s;
  s.steps = {refused(), cancel()};
  EXPECT_EQ(0, run(&s));
  ASSERT_EQ(1u, s.messages.size());
  EXPECT_EQ(ansi("CSVファイルを選択してください。"), s.messages[0]);
  EXPECT_EQ("x7r_ghost", s.captions[0]);
}

// The driver clears the dialog's user data, then sends command 1000 with the notification
// code it is given.
struct command_without_context {
  WORD code;
};

void send_command_without_context(ui_run *run, void *arg) {
  const command_without_context *c = static_cast<const command_without_context *>(arg);
  HWND dialog = ui_wait_dialog(run, run->owner, 8000);
  if (!dialog) return;
  SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_START_SCORE, c->code),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_START_SCORE)));
  ui_wait_gone(run, dialog, 8000);
}

// The missing context is found before the notification code is looked at: any notification
// from the start-score list ends the dialog with 0.
TEST(SetupDialogNoContext, StartScoreCommandEndsWithZeroWhateverTheNotification) {
  reset_settings_for_test("dlg_noctx_cmd");
  plugin_context ctx;
  std::memset(&ctx, 0, sizeof ctx);
  HWND owner = ui_create_owner(0, 0, 200, 200);
  const WORD codes[] = {CBN_SELCHANGE, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SETFOCUS, 0};
  for (WORD code : codes) {
    SCOPED_TRACE(code);
    command_without_context c = {code};
    ui_run driver;
    ui_run_start(&driver, owner, send_command_without_context, &c);
    INT_PTR r = DialogBoxParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), owner,
                                setup_dialog_proc, reinterpret_cast<LPARAM>(&ctx));
    EXPECT_TRUE(ui_run_finish(&driver)) << driver.failure;
    EXPECT_EQ(0, r);
  }
  DestroyWindow(owner);
}

TEST(SetupDialogNoContext, EndsAtOnceWithZero) {
  reset_settings_for_test("dlg_noctx");
  HWND owner = ui_create_owner(0, 0, 200, 200);
  INT_PTR r = DialogBoxParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), owner,
                              setup_dialog_proc, 0);
  EXPECT_EQ(0, r);
  DestroyWindow(owner);
}
}  // namespace
