// The host's records and messages at the byte offsets and numbers the host itself uses,
// written here as plain numbers rather than through the plug-in's own constants: a wrong
// constant would otherwise pass every test that shares it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "config/settings.h"
#include "dialog_support.h"
#include "host/host_interface.h"
#include "plugin/memory.h"
#include "plugin/plugin.h"
#include "tools/ui_driver/ui_driver.h"

namespace {
struct raw_host {
  alignas(8) unsigned char plugin[512];
  alignas(8) unsigned char game[1024];
  alignas(8) unsigned char turns[148 * 8];
  alignas(8) unsigned char handles[64];
  alignas(8) unsigned char mode[64];
  alignas(8) unsigned char game_setup[512];
  int32_t from_setup_at_start;  // byte 264 of the plug-in record when 0x8213 arrived
  HWND window;
  HWND players[2];
  int32_t answer_player, answer_round;
  std::vector<UINT> host_messages;    // in arrival order
  std::vector<UINT> player1_messages;
  std::vector<WPARAM> posted;
};
raw_host *g_host = nullptr;

void put32(unsigned char *rec, int offset, uint32_t v) { std::memcpy(rec + offset, &v, 4); }
int32_t get32(const unsigned char *rec, int offset) {
  int32_t v;
  std::memcpy(&v, rec + offset, 4);
  return v;
}
uint32_t addr(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

LRESULT CALLBACK raw_host_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg < 0x8000) return DefWindowProcA(w, msg, wp, lp);
  g_host->host_messages.push_back(msg);
  if (msg == 0x8204) return reinterpret_cast<LRESULT>(g_host->handles);
  if (msg == 0x81FF) return reinterpret_cast<LRESULT>(g_host->mode);
  if (msg == 0x81FE) return reinterpret_cast<LRESULT>(g_host->game_setup);
  if (msg == 0x8213) {
    int32_t v;
    std::memcpy(&v, g_host->plugin + 264, 4);
    g_host->from_setup_at_start = v;
  }
  if (msg == 0x8203) {
    *reinterpret_cast<int32_t *>(wp) = g_host->answer_player;
    *reinterpret_cast<int32_t *>(lp) = g_host->answer_round;
    return 0;
  }
  if (msg == 0x8214) g_host->posted.push_back(wp);
  return 0;
}

LRESULT CALLBACK raw_player_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg < 0x8000) return DefWindowProcA(w, msg, wp, lp);
  if (w == g_host->players[1]) g_host->player1_messages.push_back(msg);
  return 0;
}

void open_raw_host(raw_host *h) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpfnWndProc = raw_host_proc;
    wc.lpszClassName = "x7r_raw_host";
    RegisterClassA(&wc);
    wc.lpfnWndProc = raw_player_proc;
    wc.lpszClassName = "x7r_raw_player";
    RegisterClassA(&wc);
    registered = true;
  }
  std::memset(h->plugin, 0, sizeof h->plugin);
  std::memset(h->game, 0, sizeof h->game);
  std::memset(h->turns, 0, sizeof h->turns);
  std::memset(h->handles, 0, sizeof h->handles);
  std::memset(h->mode, 0, sizeof h->mode);
  std::memset(h->game_setup, 0x5A, sizeof h->game_setup);
  h->from_setup_at_start = -1;
  g_host = h;
  h->window = CreateWindowA("x7r_raw_host", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  for (int p = 0; p < 2; ++p)
    h->players[p] = CreateWindowA("x7r_raw_player", "", WS_CHILD, 0, 0, 10, 10, h->window,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, h->window);
  put32(h->plugin, 268, addr(h->game));
  put32(h->game, 672, addr(h->turns));
  put32(h->handles, 16, addr(h->players[0]));
  put32(h->handles, 20, addr(h->players[1]));
}

match_record make_record(const char *name, int start, std::vector<int16_t> rounds) {
  match_record r;
  std::memset(&r, 0, sizeof r);
  lstrcpynA(r.name, name, sizeof r.name);
  r.start_score = start;
  for (size_t i = 0; i < rounds.size(); ++i) r.rounds[i] = rounds[i];
  return r;
}

// A random ghost in the second position under mode word 1 plays one game start, one leg start
// and one turn; every field it reads or writes sits at the host's own offset.
TEST(HostContract, GhostPlayUsesTheHostsOffsetsAndMessageNumbers) {
  raw_host h;
  open_raw_host(&h);

  plugin_context *ctx = static_cast<plugin_context *>(mem_alloc_zero(sizeof(plugin_context)));
  ASSERT_NE(nullptr, ctx);
  const match_record lib[] = {make_record("Ann", 501, {60, 100, -41}),
                              make_record("Bob", 501, {45, 85, -20}),
                              make_record("Bob", 501, {81, 99, -33})};
  ctx->records = static_cast<match_record *>(mem_alloc_zero(sizeof lib));
  std::memcpy(ctx->records, lib, sizeof lib);
  ctx->record_count = ctx->record_capacity = 3;
  ctx->ghost_flags = 2;
  ctx->slots[1].active = 1;
  ctx->slots[1].random = 1;
  ctx->slots[1].start_score = 501;
  lstrcpyA(ctx->slots[1].name, "Ann");
  put32(h.plugin, 260, addr(ctx));
  put32(h.plugin, 264, 1);  // started from setup
  put32(h.mode, 12, 1);     // per-game opponent draw

  EXPECT_EQ(1, x7r_ghost(h.window, 8, h.plugin, 0));
  EXPECT_EQ(0, get32(h.plugin, 264));
  EXPECT_EQ(1, get32(h.game, 652));  // player 1's controlled-player word
  EXPECT_EQ(0, get32(h.game, 344));  // player 0 untouched
  EXPECT_STREQ("Bob", reinterpret_cast<char *>(h.game) + 364);
  EXPECT_STREQ("", reinterpret_cast<char *>(h.game) + 56);
  EXPECT_EQ((std::vector<UINT>{0x8204, 0x81FF}), h.host_messages);
  EXPECT_EQ((std::vector<UINT>{0x812D, 0x812C}), h.player1_messages);

  h.host_messages.clear();
  EXPECT_EQ(1, x7r_ghost(h.window, 32, h.plugin, 0));
  EXPECT_EQ((std::vector<UINT>{0x8204, 0x81FF}), h.host_messages);
  const int32_t current = ctx->slots[1].current_record;
  ASSERT_TRUE(current == 1 || current == 2) << current;

  // Turn 3 of the list is player 1's third round.
  put32(h.game, 16, 3);
  put32(h.turns, 148 * 3 + 4, 2);
  put32(h.turns, 148 * 3 + 8, 1);
  put32(h.game, 656, 7);  // player 1's input word
  h.answer_player = 1;
  h.answer_round = 2;
  h.host_messages.clear();
  EXPECT_EQ(2, x7r_ghost(h.window, 128, h.plugin, 0));
  EXPECT_EQ(0, get32(h.game, 656));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // Sent 0x8203, then the posted 0x8214 arrived through the queue.
  EXPECT_EQ((std::vector<UINT>{0x8203, 0x8214}), h.host_messages);
  ASSERT_EQ(1u, h.posted.size());
  EXPECT_EQ(static_cast<int32_t>(lib[current].rounds[2]), static_cast<int32_t>(h.posted[0]));

  EXPECT_EQ(2, x7r_ghost(h.window, 1024, h.plugin, 0));
  EXPECT_EQ(1, x7r_ghost(h.window, 2, h.plugin, 0));
  EXPECT_EQ(0, get32(h.plugin, 260));
  DestroyWindow(h.window);
}

void confirm_setup(ui_run *run, void *) {
  HWND dialog = ui_wait_dialog(run, run->owner, 10000);
  if (!dialog) return;
  ui_post_click(dialog, IDOK);
  ui_wait_gone(run, dialog, 10000);
}

// The setup step confirmed through the real dialog: what it writes into the game set-up record,
// the game record and the plug-in record, each at the host's own offset, and the messages it
// sends in their order. Every set-up byte it should not write keeps its filler.
TEST(HostContract, SetupStepNumbersAreTheHosts) {
  EXPECT_EQ(0x81FEu, static_cast<unsigned>(HOST_GET_GAME_SETUP));
  EXPECT_EQ(0x8213u, static_cast<unsigned>(HOST_START_GAME));
  EXPECT_EQ(352u, static_cast<unsigned>(SETUP_REC_NAME));
  EXPECT_EQ(64u, static_cast<unsigned>(SETUP_REC_NAME_SIZE));
  EXPECT_EQ(480u, static_cast<unsigned>(SETUP_REC_START_SCORE));
  EXPECT_EQ(488u, static_cast<unsigned>(SETUP_REC_CLEARED));

  struct {
    const char *what;
    int first, random, hidden;
    int p;                    // the ghost's player index
    const char *setup_name;   // what stands at byte 352 + 64·p
    int name_at, score_at, cleared_at, controlled_at;
  } cases[] = {
      {"ghost second, random and hidden", 1, 1, 1, 1, "ghost", 416, 484, 492, 652},
      {"ghost first, a fixed player", 0, 0, 0, 0, "Alice", 352, 480, 488, 344},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    raw_host h;
    open_raw_host(&h);
    reset_settings_for_test("contract");
    std::string folder = write_match_folder("contract", {{"Alice", 501}, {"Bob", 301}});
    lstrcpynA(g_settings.path, folder.c_str(), sizeof g_settings.path);
    lstrcpyA(g_settings.name, "Alice");
    g_settings.start_score = 501;
    g_settings.first = c.first;
    g_settings.random = c.random;
    g_settings.hidden = c.hidden;

    ui_run run;
    ui_run_start(&run, h.window, confirm_setup, nullptr);
    EXPECT_EQ(1, x7r_ghost(h.window, 4, h.plugin, 0));
    ASSERT_TRUE(ui_run_finish(&run)) << run.failure;

    const unsigned char *ctx = reinterpret_cast<const unsigned char *>(
        static_cast<uintptr_t>(static_cast<uint32_t>(get32(h.plugin, 260))));
    ASSERT_NE(nullptr, ctx);
    EXPECT_EQ(c.p + 1, get32(ctx, 0));  // the ghost flags, first field of the context
    EXPECT_EQ(1, get32(h.plugin, 264));
    EXPECT_EQ(1, h.from_setup_at_start) << "the flag is set before the start message";
    EXPECT_EQ((std::vector<UINT>{0x81FE, 0x8213}), h.host_messages);
    EXPECT_EQ(1, get32(h.game, c.controlled_at));
    EXPECT_EQ(0, get32(h.game, c.p == 0 ? 652 : 344)) << "the other player's word";

    unsigned char expected[sizeof h.game_setup];
    std::memset(expected, 0x5A, sizeof expected);
    std::memset(expected + c.name_at, 0, 64);
    std::memcpy(expected + c.name_at, c.setup_name, std::strlen(c.setup_name));
    put32(expected, c.score_at, 501);
    put32(expected, c.cleared_at, 0);
    for (size_t i = 0; i < sizeof expected; ++i) {
      // The name field past its terminating zero is the plug-in's to leave as it likes.
      bool name_tail = i > c.name_at + std::strlen(c.setup_name) && i < c.name_at + 64u;
      if (name_tail) continue;
      ASSERT_EQ(expected[i], h.game_setup[i]) << "set-up record byte " << i;
    }

    EXPECT_EQ(1, x7r_ghost(h.window, 2, h.plugin, 0));
    DestroyWindow(h.window);
  }
}
}  // namespace
