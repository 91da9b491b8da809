// The dialog's list filling and its checks, one at a time, on a modeless copy of the dialog
// whose context holds records placed directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/settings.h"
#include "config/setup_dialog.h"
#include "config/text_set.h"
#include "dialog_support.h"
#include "plugin/memory.h"

namespace {
class DialogFill : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings_for_test("fill");
    std::memset(&ctx, 0, sizeof ctx);
    owner = ui_create_owner(0, 0, 300, 300);
    // No folder saved: opening leaves the library alone and the lists empty.
    dialog = CreateDialogParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), owner,
                                setup_dialog_proc, reinterpret_cast<LPARAM>(&ctx));
    ASSERT_NE(nullptr, dialog);
  }
  void TearDown() override {
    DestroyWindow(dialog);
    DestroyWindow(owner);
    mem_free_clear(&ctx.records);
  }
  void set_records(const std::vector<leg> &legs) {
    mem_free_clear(&ctx.records);
    ctx.record_count = 0;
    if (legs.empty()) return;
    ctx.records = static_cast<match_record *>(mem_alloc_zero(legs.size() * sizeof(match_record)));
    for (size_t i = 0; i < legs.size(); ++i) {
      lstrcpynA(ctx.records[i].name, legs[i].name.c_str(), MATCH_NAME_SIZE);
      ctx.records[i].start_score = legs[i].start_score;
    }
    ctx.record_count = static_cast<int32_t>(legs.size());
    ctx.record_capacity = ctx.record_count;
  }
  std::vector<std::string> list(int id) { return combo_items(dialog, id); }
  void add_player_item(const char *text) {
    SendDlgItemMessageA(dialog, IDC_PLAYER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Opens the dialog again with the settings and the library as they are now.
  void reopen() {
    DestroyWindow(dialog);
    dialog = CreateDialogParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), owner,
                                setup_dialog_proc, reinterpret_cast<LPARAM>(&ctx));
    ASSERT_NE(nullptr, dialog);
  }
  std::string selected(int id) {
    char text[512];
    ui_combo_item(dialog, id, ui_combo_selection(dialog, id), text, sizeof text);
    return text;
  }
  void set_text(int id, const char *text) {
    SendDlgItemMessageA(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }

  plugin_context ctx;
  HWND owner = nullptr;
  HWND dialog = nullptr;
};

TEST_F(DialogFill, PlayerListDuplicateTestIsWholeTextAndCaseSensitive) {
  const char *items[] = {"bob", "Bobby", "Bo", "ann", "Anna"};
  for (const char *t : items) add_player_item(t);
  struct {
    const char *name;
    int32_t has;
  } cases[] = {{"bob", 1},  {"Bob", 0},   {"BOBBY", 0}, {"Bobby", 1}, {"Bo", 1},
               {"B", 0},    {"Anna", 1},  {"anna", 0},  {"Ann", 0},   {"Zed", 0},
               {"Bobbyx", 0}};
  for (auto &c : cases) EXPECT_EQ(c.has, player_list_has(dialog, c.name)) << c.name;
}

TEST_F(DialogFill, StartScoresAreDistinctInTextOrderWithTheFirstSelected) {
  set_records({{"a", 501}, {"b", 301}, {"c", 1001}, {"d", 50}, {"e", 501}, {"f", -5},
               {"g", 301}, {"h", 0}});
  fill_start_score_list(dialog, &ctx);
  std::vector<std::string> items = list(IDC_START_SCORE);
  // The list's own sort places "-5" as the platform's text comparison does (Wine: beside "5").
  ASSERT_EQ(6u, items.size());
  items.erase(std::find(items.begin(), items.end(), "-5"));
  EXPECT_EQ((std::vector<std::string>{"0", "1001", "301", "50", "501"}), items);
  EXPECT_EQ(0, ui_combo_selection(dialog, IDC_START_SCORE));
  set_records({});
  fill_start_score_list(dialog, &ctx);
  EXPECT_EQ(0, ui_combo_count(dialog, IDC_START_SCORE));
  EXPECT_EQ(-1, ui_combo_selection(dialog, IDC_START_SCORE));
}

TEST_F(DialogFill, PlayerListHoldsTheNamesOfOneStartScoreAndSelectsNothing) {
  set_records({{"Bob", 501}, {"bob", 501}, {"Bobby", 501}, {"Bob", 501}, {"Ann", 301},
               {"Bo", 501}, {"BOB", 501}});
  SendDlgItemMessageA(dialog, IDC_PLAYER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("stale"));
  SendDlgItemMessageA(dialog, IDC_PLAYER, CB_SETCURSEL, 0, 0);
  fill_player_list(dialog, &ctx, 501);
  std::vector<std::string> items = list(IDC_PLAYER);
  std::sort(items.begin(), items.end());
  EXPECT_EQ((std::vector<std::string>{"BOB", "Bo", "Bob", "Bobby", "bob"}), items);
  EXPECT_EQ(-1, ui_combo_selection(dialog, IDC_PLAYER));
  fill_player_list(dialog, &ctx, 701);
  EXPECT_EQ(0, ui_combo_count(dialog, IDC_PLAYER));
}

// What the list's prefix search does with an empty text decides how empty names show: the
// fill hands it the empty text unchanged. Wine's search reports no match for an empty text, so
// every record with an empty name adds an empty item of its own.
TEST_F(DialogFill, EmptyNamesFollowThePlatformsSearchForAnEmptyText) {
  set_records({{"", 501}, {"Ann", 501}, {"", 501}, {"Cy", 501}, {"", 501}});
  fill_player_list(dialog, &ctx, 501);
  std::vector<std::string> items = list(IDC_PLAYER);
  LRESULT empty_search = SendDlgItemMessageA(dialog, IDC_PLAYER, CB_FINDSTRING,
                                             static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(""));
  const long expected_empty = empty_search == CB_ERR ? 3 : 1;
  EXPECT_EQ(expected_empty, std::count(items.begin(), items.end(), std::string()));
  EXPECT_EQ(static_cast<size_t>(2 + expected_empty), items.size());
  std::printf("CB_FINDSTRING with an empty text: %ld\n", static_cast<long>(empty_search));
}

// The lists must come out the same, item for item, whether or not the fill's set of handled
// texts could be allocated.
TEST_F(DialogFill, SameListsWithoutTheHashSet) {
  std::vector<leg> legs;
  const char *names[] = {"Bob", "bob", "Bobby", "BOB", "Bo", "", "Ann", "ann", "Anna", "Zed"};
  const int scores[] = {501, 301, 1001, 50, 5010};
  unsigned seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    unsigned r = seed >> 8;
    std::string name = names[r % 10];
    if (r % 7 == 0) name += std::to_string(r % 40);
    legs.push_back({name, scores[(r / 10) % 5]});
  }
  set_records(legs);
  struct run {
    long fail_at;
    std::vector<std::string> scores, players;
  } runs[] = {{0, {}, {}}, {1, {}, {}}, {2, {}, {}}};
  for (auto &r : runs) {
    mem_fail_nth(r.fail_at);
    fill_start_score_list(dialog, &ctx);
    r.scores = list(IDC_START_SCORE);
    mem_fail_nth(r.fail_at);
    fill_player_list(dialog, &ctx, 501);
    r.players = list(IDC_PLAYER);
    mem_fail_nth(0);
  }
  std::set<std::string> distinct;
  size_t empty = 0;
  for (const leg &l : legs) {
    if (l.start_score != 501) continue;
    distinct.insert(l.name);
    if (l.name.empty()) ++empty;
  }
  // Where the platform's prefix search finds nothing for an empty text (Wine) each empty name
  // is an item; where it finds an item, the empty names share one.
  ASSERT_GT(empty, 1u);
  LRESULT empty_search = SendDlgItemMessageA(dialog, IDC_PLAYER, CB_FINDSTRING,
                                             static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(""));
  const size_t empty_items = empty_search == CB_ERR ? empty : 1;
  EXPECT_EQ(empty_items, static_cast<size_t>(std::count(runs[0].players.begin(),
                                                        runs[0].players.end(), std::string())));
  EXPECT_EQ(distinct.size() - 1 + empty_items, runs[0].players.size());
  EXPECT_EQ(5u, runs[0].scores.size());
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(runs[0].scores, runs[i].scores) << runs[i].fail_at;
    EXPECT_EQ(runs[0].players, runs[i].players) << runs[i].fail_at;
  }
}

TEST_F(DialogFill, FillsGiveBackEveryBlockTheyTake) {
  set_records({{"Ann", 501}, {"Ben", 501}, {"Ann", 301}});
  mem_counters before = mem_get_counters();
  fill_start_score_list(dialog, &ctx);
  fill_player_list(dialog, &ctx, 501);
  mem_counters after = mem_get_counters();
  EXPECT_GT(after.allocations, before.allocations);
  EXPECT_EQ(after.allocations - before.allocations, after.frees - before.frees);
}

TEST(TextSet, AddsEachTextOnceByBytes) {
  text_set s;
  ASSERT_EQ(1, text_set_init(&s, 4));
  const char *texts[] = {"Bob", "bob", "Bob ", "", "Bobby"};
  for (const char *t : texts) EXPECT_EQ(1, text_set_add(&s, t)) << t;
  char copy[] = "Bob";
  EXPECT_EQ(0, text_set_add(&s, copy));
  EXPECT_EQ(0, text_set_add(&s, "bob"));
  // Far more texts than expected: the set still works (it was sized for twice as many).
  std::vector<std::string> many;
  for (int i = 0; i < 3; ++i) many.push_back("n" + std::to_string(i));
  for (auto &t : many) EXPECT_EQ(1, text_set_add(&s, t.c_str()));
  for (auto &t : many) EXPECT_EQ(0, text_set_add(&s, t.c_str()));
  text_set_free(&s);
  EXPECT_EQ(nullptr, s.entries);

  score_set scores;
  ASSERT_EQ(1, score_set_init(&scores, 1000));
  const int32_t values[] = {501, -501, 0, 301, 0x7fffffff, static_cast<int32_t>(0x80000000)};
  for (int32_t v : values) EXPECT_EQ(1, score_set_add(&scores, v)) << v;
  for (int32_t v : values) EXPECT_EQ(0, score_set_add(&scores, v)) << v;
  score_set_free(&scores);
}

TEST(DialogChecks, CentredPositionClampsOnlyAtZero) {
  struct {
    RECT parent, dialog;
    int32_t x, y;
  } cases[] = {
      {{100, 100, 740, 580}, {0, 0, 330, 310}, 255, 185},
      {{0, 0, 40, 30}, {0, 0, 330, 310}, 0, 0},
      {{-500, -400, 100, 100}, {0, 0, 200, 100}, 0, 0},
      {{1000, 900, 1400, 1000}, {0, 0, 100, 50}, 1150, 925},
      {{10, 10, 20, 21}, {0, 0, 5, 4}, 12, 13},  // 11 - 4 = 7, halved toward zero: 3
      {{0, 0, 9, 9}, {0, 0, 20, 20}, 0, 0},      // -11 / 2 is -5, then clamped
  };
  for (auto &c : cases) {
    int32_t x = -1, y = -1;
    centred_position(&c.parent, &c.dialog, &x, &y);
    EXPECT_EQ(c.x, x) << c.parent.left;
    EXPECT_EQ(c.y, y) << c.parent.left;
  }
}

// "Game On" step by step: each value is in the settings before the next test runs.
TEST_F(DialogFill, GameOnStoresEachValueBeforeItsTest) {
  set_records({{"Ann", 501}, {"Ben", 301}});
  fill_start_score_list(dialog, &ctx);  // selects "301", the first in text order
  g_settings.first = 1;

  set_text(IDC_CSV_PATH, "");
  EXPECT_EQ(IDS_NO_FOLDER, game_on_check(dialog));
  EXPECT_STREQ("", g_settings.path);

  set_text(IDC_CSV_PATH, "C:\\m");
  SendDlgItemMessageA(dialog, IDC_START_SCORE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  g_settings.start_score = 77;
  EXPECT_EQ(IDS_NO_START_SCORE, game_on_check(dialog));
  EXPECT_STREQ("C:\\m", g_settings.path);
  EXPECT_EQ(77, g_settings.start_score);

  SendDlgItemMessageA(dialog, IDC_START_SCORE, CB_SETCURSEL, 1, 0);  // "501"
  CheckDlgButton(dialog, IDC_HIDDEN, BST_CHECKED);
  CheckDlgButton(dialog, IDC_FIRST, BST_CHECKED);
  lstrcpyA(g_settings.name, "old");
  EXPECT_EQ(IDS_NO_PLAYER, game_on_check(dialog));
  EXPECT_EQ(501, g_settings.start_score);
  EXPECT_EQ(0, g_settings.random);
  EXPECT_EQ(1, g_settings.hidden);
  EXPECT_STREQ("", g_settings.name);
  EXPECT_EQ(1, g_settings.first);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_settings.file_path));

  CheckDlgButton(dialog, IDC_RANDOM, BST_CHECKED);
  EXPECT_EQ(0, game_on_check(dialog));
  EXPECT_EQ(1, g_settings.random);
  EXPECT_EQ(0, g_settings.first);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_settings.file_path));
}

TEST_F(DialogFill, RandomBoxEnablesHiddenWithoutTouchingItsMark) {
  const UINT states[] = {BST_CHECKED, BST_UNCHECKED, BST_CHECKED};
  CheckDlgButton(dialog, IDC_HIDDEN, BST_CHECKED);
  for (UINT s : states) {
    CheckDlgButton(dialog, IDC_RANDOM, s);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RANDOM, BN_CLICKED), 0);
    EXPECT_EQ(s == BST_CHECKED, IsWindowEnabled(GetDlgItem(dialog, IDC_HIDDEN)) != 0);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_HIDDEN));
  }
}

TEST_F(DialogFill, CommandsWithoutAContextEndTheDialog) {
  const int ids[] = {IDC_START_SCORE, IDC_BROWSE};
  for (int id : ids) {
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    SendDlgItemMessageA(dialog, IDC_PLAYER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("kept"));
    // For a modeless dialog, EndDialog only hides it.
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(TRUE, setup_dialog_proc(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0));
    EXPECT_FALSE(IsWindowVisible(dialog)) << id;
    EXPECT_GT(ui_combo_count(dialog, IDC_PLAYER), 0) << id;
  }
}

TEST_F(DialogFill, StartScorePickWithOtherNotificationsDoesNothing) {
  set_records({{"Ann", 501}, {"Ben", 301}});
  fill_start_score_list(dialog, &ctx);
  add_player_item("kept");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_START_SCORE, CBN_DROPDOWN), 0);
  EXPECT_EQ((std::vector<std::string>{"kept"}), list(IDC_PLAYER));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_START_SCORE, CBN_SELCHANGE), 0);
  EXPECT_EQ((std::vector<std::string>{"Ben"}), list(IDC_PLAYER));
}

// With no folder saved, opening scans nothing: the library already held stays as it is, and
// the player list comes from it for the saved start score, though no start score is listed.
TEST_F(DialogFill, OpeningWithoutAFolderUsesTheLibraryAlreadyHeld) {
  set_records({{"Ann", 301}, {"Ben", 501}, {"Cy", 301}, {"Ann", 301}});
  match_record *held = ctx.records;
  struct {
    int saved_score;
    const char *saved_name;
    std::vector<std::string> players;
    const char *selected;
  } cases[] = {
      {301, "cy", {"Ann", "Cy"}, "Cy"}, {501, "Ben", {"Ben"}, "Ben"}, {701, "Ann", {}, ""}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.saved_score);
    g_settings.path[0] = '\0';
    g_settings.start_score = c.saved_score;
    lstrcpyA(g_settings.name, c.saved_name);
    reopen();
    EXPECT_EQ(held, ctx.records);
    EXPECT_EQ(4, ctx.record_count);
    char folder[512];
    ui_get_text(dialog, IDC_CSV_PATH, folder, sizeof folder);
    EXPECT_STREQ("", folder);
    EXPECT_EQ(0, ui_combo_count(dialog, IDC_START_SCORE));
    EXPECT_EQ(-1, ui_combo_selection(dialog, IDC_START_SCORE));
    std::vector<std::string> players = list(IDC_PLAYER);
    std::sort(players.begin(), players.end());
    EXPECT_EQ(c.players, players);
    EXPECT_EQ(c.selected, selected(IDC_PLAYER));
  }
}

// "Game On" reads the start-score text and the name with limit 255: 254 characters each.
TEST_F(DialogFill, GameOnReadsStartScoreAndNameWithinTheirLimits) {
  // The first 254 characters read as 501; one more character would make it 5019, one fewer 50.
  const std::string score = std::string(251, '0') + "501" + "9" + std::string(45, '7');
  std::string name;
  for (int i = 0; i < 300; ++i) name += static_cast<char>('a' + i % 26);
  ASSERT_EQ(300u, score.size());
  SendDlgItemMessageA(dialog, IDC_START_SCORE, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(score.c_str()));
  SendDlgItemMessageA(dialog, IDC_START_SCORE, CB_SETCURSEL, 0, 0);
  add_player_item(name.c_str());
  SendDlgItemMessageA(dialog, IDC_PLAYER, CB_SETCURSEL, 0, 0);
  set_text(IDC_CSV_PATH, "C:\\m");
  CheckDlgButton(dialog, IDC_HIDDEN, BST_CHECKED);
  // random and hidden follow the name in memory and are stored before it is read, so a read
  // past the name's 256 bytes would overwrite what was just stored there.
  ASSERT_EQ(offsetof(settings, name) + SETTINGS_NAME_SIZE, offsetof(settings, random));
  std::memset(g_settings.name, '#', sizeof g_settings.name);
  g_settings.random = 7;
  g_settings.hidden = 7;
  ShowWindow(dialog, SW_SHOW);
  EXPECT_EQ(TRUE, setup_dialog_proc(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0));
  EXPECT_FALSE(IsWindowVisible(dialog));  // accepted
  EXPECT_EQ(501, g_settings.start_score);
  EXPECT_EQ(name.substr(0, 254), std::string(g_settings.name));
  EXPECT_EQ('#', g_settings.name[255]);
  EXPECT_EQ(0, g_settings.random);
  EXPECT_EQ(1, g_settings.hidden);
  char saved[512];
  GetPrivateProfileStringA("OPTION", "name", "", saved, sizeof saved, g_settings.file_path);
  EXPECT_EQ(name.substr(0, 254), std::string(saved));
}

// Every WM_COMMAND is answered TRUE, whatever the id and the notification; any other message
// is left to the platform (FALSE). The ids without a handler change nothing.
TEST_F(DialogFill, ProcedureAnswersTrueForEveryCommandAndFalseForOtherMessages) {
  add_player_item("kept");
  SendDlgItemMessageA(dialog, IDC_PLAYER, CB_SETCURSEL, 0, 0);
  CheckDlgButton(dialog, IDC_HIDDEN, BST_CHECKED);
  ShowWindow(dialog, SW_SHOW);
  struct {
    UINT message;
    WPARAM wparam;
    INT_PTR result;
  } cases[] = {
      {WM_COMMAND, MAKEWPARAM(IDC_PLAYER, CBN_SELCHANGE), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_PLAYER, CBN_DROPDOWN), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_CSV_PATH, EN_CHANGE), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_CSV_PATH, EN_SETFOCUS), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_HIDDEN, BN_CLICKED), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_FIRST, BN_CLICKED), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_FIRST, BN_SETFOCUS), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_START_SCORE, CBN_DROPDOWN), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_START_SCORE, CBN_CLOSEUP), TRUE},
      {WM_COMMAND, MAKEWPARAM(IDC_RANDOM, BN_SETFOCUS), TRUE},
      {WM_USER + 5, 0, FALSE},
      {WM_NULL, 0, FALSE},
      {WM_TIMER, 1, FALSE},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << LOWORD(c.wparam) << "/"
                                    << HIWORD(c.wparam));
    EXPECT_EQ(c.result, setup_dialog_proc(dialog, c.message, c.wparam, 0));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ((std::vector<std::string>{"kept"}), list(IDC_PLAYER));
    EXPECT_EQ("kept", selected(IDC_PLAYER));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_HIDDEN));
  }
}

// Cancel on the folder chooser: browse_folder reports 0 and leaves the buffer alone.
void cancel_chooser(ui_run *run, void *) {
  HWND chooser = ui_wait_dialog(run, run->owner, 8000);
  if (chooser) ui_drive_folder_chooser(run, chooser, nullptr, 8000);
}

TEST_F(DialogFill, BrowseFolderCancelledReturnsZero) {
  char path[MAX_PATH] = "C:\\kept";
  ui_run run;
  ui_run_start(&run, owner, cancel_chooser, nullptr);
  EXPECT_EQ(0, browse_folder(owner, "title", path));
  EXPECT_TRUE(ui_run_finish(&run)) << run.failure;
  EXPECT_STREQ("C:\\kept", path);
}
}  // namespace
