// The setup step inside the test program: the event entry is linked in, the simulated host runs
// around it, and the real dialog (from this program's resources) is confirmed or cancelled by a
// second thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/settings.h"
#include "dialog_support.h"
#include "host/host_interface.h"
#include "plugin/memory.h"
#include "plugin/plugin.h"
#include "support/support.h"
#include "tools/hostsim/host.h"
#include "tools/ui_driver/ui_driver.h"

namespace {
const DWORD kWaitMs = 10000;

void confirm(ui_run *run, void *) {
  HWND dialog = ui_wait_dialog(run, run->owner, kWaitMs);
  if (!dialog) return;
  ui_post_click(dialog, IDOK);
  ui_wait_gone(run, dialog, kWaitMs);
}

void cancel(ui_run *run, void *) {
  HWND dialog = ui_wait_dialog(run, run->owner, kWaitMs);
  if (!dialog) return;
  ui_post_click(dialog, IDCANCEL);
  ui_wait_gone(run, dialog, kWaitMs);
}

// Answers 0x81FE with no record; everything else goes to the simulated host.
WNDPROC g_host_proc = nullptr;
LRESULT CALLBACK no_setup_record(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == HOST_GET_GAME_SETUP) return 0;
  return CallWindowProcA(g_host_proc, w, msg, wp, lp);
}

struct setup_fixture {
  hostsim h;
  plugin_context *ctx;
};

// A host around the linked entry points, a context already hung on the plug-in record with
// every slot field set to a recognisable value, the set-up record filled with 0x5A, and the
// settings pointing at a folder where Alice won a 501 leg and Bob a 301 leg.
void open_fixture(setup_fixture *f, const char *tag) {
  std::string error;
  ASSERT_TRUE(hostsim_open_linked(&f->h, get_plugin_info, x7r_ghost_initialize, x7r_ghost, &error))
      << error;
  reset_settings_for_test(tag);
  std::string folder = write_match_folder(tag, {{"Alice", 501}, {"Bob", 301}});
  lstrcpynA(g_settings.path, folder.c_str(), sizeof g_settings.path);
  lstrcpynA(g_settings.name, "Alice", sizeof g_settings.name);
  g_settings.start_score = 501;
  f->ctx = static_cast<plugin_context *>(mem_alloc_zero(sizeof(plugin_context)));
  ASSERT_NE(nullptr, f->ctx);
  for (int p = 0; p < 2; ++p) {
    ghost_slot *s = &f->ctx->slots[p];
    s->active = 1;
    s->current_record = 40 + p;
    lstrcpynA(s->name, p == 0 ? "old zero" : "old one", sizeof s->name);
    s->start_score = 701 + p;
    s->random = 1;
    s->hidden = 1;
  }
  f->ctx->ghost_flags = 0;  // a ghost that an earlier game dropped
  host_set_ptr(f->h.plugin_record, PLUGIN_REC_CONTEXT, f->ctx);
  std::memset(f->h.game_setup, 0x5A, sizeof f->h.game_setup);
  f->h.start_game_inside_send = false;
}

void close_fixture(setup_fixture *f) {
  hostsim_event(&f->h, EVENT_RELEASE);
  hostsim_close(&f->h);
}

int setup_with(setup_fixture *f, ui_script script, std::string *failure) {
  ui_run run;
  ui_run_start(&run, f->h.host_window, script, nullptr);
  int r = hostsim_event(&f->h, EVENT_SETUP);
  if (!ui_run_finish(&run)) *failure = run.failure;
  return r;
}

struct slot_case {
  const char *label;
  int first;  // settings' ghost slot index
  int random;
  int hidden;
  const char *setup_name;
};

const slot_case kSlotCases[] = {
    {"first_plain", 0, 0, 0, "Alice"},
    {"second_plain", 1, 0, 0, "Alice"},
    {"second_random", 1, 1, 0, "Alice"},
    {"first_random_hidden", 0, 1, 1, "ghost"},
    {"second_hidden_only", 1, 0, 1, "Alice"},
};

TEST(SetupStep, ConfirmedDialogFillsOneSlotAndOnlyThatPlayersSetUp) {
  for (const slot_case &c : kSlotCases) {
    SCOPED_TRACE(c.label);
    setup_fixture f;
    open_fixture(&f, "step_slots");
    g_settings.instance = GetModuleHandleA(nullptr);
    g_settings.first = c.first;
    g_settings.random = c.random;
    g_settings.hidden = c.hidden;
    unsigned char setup_before[sizeof f.h.game_setup];
    std::memcpy(setup_before, f.h.game_setup, sizeof setup_before);
    ghost_slot other_before = f.ctx->slots[1 - c.first];

    std::string failure;
    EXPECT_EQ(1, setup_with(&f, confirm, &failure));
    EXPECT_EQ("", failure);

    const int k = c.first, o = 1 - c.first;
    const ghost_slot &s = f.ctx->slots[k];
    EXPECT_EQ(1, s.active);
    EXPECT_EQ(40 + k, s.current_record);
    EXPECT_STREQ("Alice", s.name);
    EXPECT_EQ(501, s.start_score);
    EXPECT_EQ(c.random, s.random);
    EXPECT_EQ(c.hidden, s.hidden);
    // The other slot is switched off and otherwise left as it was.
    other_before.active = 0;
    EXPECT_EQ(0, std::memcmp(&other_before, &f.ctx->slots[o], sizeof other_before));
    EXPECT_EQ(static_cast<uint32_t>(k + 1), f.ctx->ghost_flags);

    EXPECT_EQ(1, hostsim_controlled(&f.h, k));
    EXPECT_EQ(0, hostsim_controlled(&f.h, o));
    EXPECT_STREQ(c.setup_name, hostsim_setup_name(&f.h, k));
    EXPECT_EQ(501, hostsim_setup_start_score(&f.h, k));
    EXPECT_EQ(0, host_i32(f.h.game_setup, SETUP_REC_CLEARED + 4 * k));
    // Every byte outside the ghost's name, start score and word is as the host left it.
    unsigned char expected[sizeof f.h.game_setup];
    std::memcpy(expected, setup_before, sizeof expected);
    std::memcpy(expected + SETUP_REC_NAME + SETUP_REC_NAME_SIZE * k,
                f.h.game_setup + SETUP_REC_NAME + SETUP_REC_NAME_SIZE * k,
                std::strlen(c.setup_name) + 1);
    std::memcpy(expected + SETUP_REC_START_SCORE + 4 * k,
                f.h.game_setup + SETUP_REC_START_SCORE + 4 * k, 4);
    std::memcpy(expected + SETUP_REC_CLEARED + 4 * k, f.h.game_setup + SETUP_REC_CLEARED + 4 * k, 4);
    EXPECT_EQ(0, std::memcmp(expected, f.h.game_setup, sizeof expected));

    // The flag stood when 0x8213 arrived, and was left set (no game-start event ran here).
    ASSERT_EQ(1, count_messages(f.h, -1, HOST_START_GAME));
    for (const hostsim_message &m : f.h.messages)
      if (m.message == HOST_START_GAME) {
        EXPECT_TRUE(m.from_setup_flag);
      }
    EXPECT_EQ(1, host_i32(f.h.plugin_record, PLUGIN_REC_FROM_SETUP));
    close_fixture(&f);
  }
}

TEST(SetupStep, CancelledOrMissingDialogChangesNothing) {
  for (int missing = 0; missing < 2; ++missing) {
    SCOPED_TRACE(missing ? "no dialog resource" : "cancelled");
    setup_fixture f;
    open_fixture(&f, "step_cancel");
    // A module without dialog 101: DialogBoxParamA fails, which counts as not confirmed.
    g_settings.instance = missing ? GetModuleHandleA("ntdll.dll") : GetModuleHandleA(nullptr);
    if (missing) {
      ASSERT_EQ(nullptr, FindResourceA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP),
                                       reinterpret_cast<LPCSTR>(RT_DIALOG)));
    }
    f.ctx->ghost_flags = 2;
    plugin_context before = *f.ctx;
    unsigned char plugin_before[sizeof f.h.plugin_record], game_before[sizeof f.h.game_record],
        setup_before[sizeof f.h.game_setup];
    std::memcpy(plugin_before, f.h.plugin_record, sizeof plugin_before);
    std::memcpy(game_before, f.h.game_record, sizeof game_before);
    std::memcpy(setup_before, f.h.game_setup, sizeof setup_before);

    std::string failure;
    int r = missing ? hostsim_event(&f.h, EVENT_SETUP) : setup_with(&f, cancel, &failure);
    EXPECT_EQ(1, r);
    EXPECT_EQ("", failure);
    EXPECT_EQ(before.ghost_flags, f.ctx->ghost_flags);
    EXPECT_EQ(0, std::memcmp(before.slots, f.ctx->slots, sizeof before.slots));
    EXPECT_EQ(0, std::memcmp(plugin_before, f.h.plugin_record, sizeof plugin_before));
    EXPECT_EQ(0, std::memcmp(game_before, f.h.game_record, sizeof game_before));
    EXPECT_EQ(0, std::memcmp(setup_before, f.h.game_setup, sizeof setup_before));
    EXPECT_EQ(0, count_messages(f.h, -1, HOST_GET_GAME_SETUP));
    EXPECT_EQ(0, count_messages(f.h, -1, HOST_START_GAME));
    close_fixture(&f);
  }
}

// A host that answers 0x81FE with no record gets no ghost and no start message, and nothing is
// written through the missing address. The context is left as it was: a ghost installed
// earlier in the other position keeps both its slot and its flag, so slots and flags agree.
TEST(SetupStep, NoSetupRecordStartsNoGame) {
  setup_fixture f;
  open_fixture(&f, "step_norec");
  g_settings.instance = GetModuleHandleA(nullptr);
  g_settings.first = 0;
  f.ctx->slots[1].active = 1;
  f.ctx->slots[1].current_record = 4;
  f.ctx->ghost_flags = 2;
  plugin_context before;
  std::memcpy(&before, f.ctx, sizeof before);
  g_host_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      f.h.host_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(no_setup_record)));
  std::string failure;
  EXPECT_EQ(1, setup_with(&f, confirm, &failure));
  EXPECT_EQ("", failure);
  // The dialog's own folder scan may have replaced the library; slots and flags are the step's.
  EXPECT_EQ(0, std::memcmp(before.slots, f.ctx->slots, sizeof before.slots));
  EXPECT_EQ(2u, f.ctx->ghost_flags);
  EXPECT_EQ(0, hostsim_controlled(&f.h, 0));
  EXPECT_EQ(0, host_i32(f.h.plugin_record, PLUGIN_REC_FROM_SETUP));
  EXPECT_EQ(0, count_messages(f.h, -1, HOST_START_GAME));
  SetWindowLongPtrA(f.h.host_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_host_proc));
  close_fixture(&f);
}

// The game record's address is the host's to give; without one the set-up record is still
// written and the game still started.
TEST(SetupStep, NoGameRecordStillSetsUpTheGame) {
  setup_fixture f;
  open_fixture(&f, "step_nogame");
  g_settings.instance = GetModuleHandleA(nullptr);
  g_settings.first = 1;
  host_set_ptr(f.h.plugin_record, PLUGIN_REC_GAME, nullptr);
  std::string failure;
  EXPECT_EQ(1, setup_with(&f, confirm, &failure));
  EXPECT_EQ("", failure);
  EXPECT_EQ(2u, f.ctx->ghost_flags);
  EXPECT_STREQ("Alice", hostsim_setup_name(&f.h, 1));
  EXPECT_EQ(1, count_messages(f.h, -1, HOST_START_GAME));
  close_fixture(&f);
}
}  // namespace
