// The private-profile calls of the settings store failing one at a time: each read of the load
// at attach (defaults for what could not be read, the file's values for the rest), each write
// of the save (the save's own result says so, the other keys are still written), and each write
// of a "Game On" run through the setup event (the game is set up all the same, nothing leaks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/settings.h"
#include "dialog_support.h"
#include "file_faults.h"
#include "host/host_interface.h"
#include "plugin/memory.h"
#include "plugin/plugin.h"
#include "support/support.h"
#include "tools/hostsim/host.h"
#include "tools/ui_driver/ui_driver.h"

namespace {
// The six keys: what the file written before each case holds, what the case stores in memory
// before saving, and the default a key takes when it can't be read.
struct key_values {
  const char *section;
  const char *key;
  const char *in_file;
  const char *in_memory;
  const char *fallback;
};
const key_values kKeys[] = {
    {"CSV", "path", "C:\\Old\\Matches", "", ""},  // in_memory: the fixture's match folder
    {"OPTION", "start_score", "701", "501", "501"},
    {"OPTION", "name", "Old Name", "Alice", ""},
    {"OPTION", "random", "1", "0", "0"},
    {"OPTION", "hidden", "1", "0", "0"},
    {"OPTION", "first", "0", "1", "1"},
};

std::string old_file_text() {
  std::string text = "[CSV]\r\npath=" + std::string(kKeys[0].in_file) + "\r\n[OPTION]\r\n";
  for (size_t i = 1; i < sizeof kKeys / sizeof kKeys[0]; ++i)
    text += std::string(kKeys[i].key) + "=" + kKeys[i].in_file + "\r\n";
  return text;
}

// A key's value in memory, as its text.
std::string in_memory(const char *key) {
  const std::string k = key;
  if (k == "path") return g_settings.path;
  if (k == "name") return g_settings.name;
  if (k == "start_score") return std::to_string(g_settings.start_score);
  if (k == "random") return std::to_string(g_settings.random);
  if (k == "hidden") return std::to_string(g_settings.hidden);
  if (k == "first") return std::to_string(g_settings.first);
  return "<no such key>";
}

// A key's value in the settings file, read past the fault layer.
std::string in_file(const key_values &k) {
  char text[512];
  GetPrivateProfileStringA(k.section, k.key, "<absent>", text, sizeof text, g_settings.file_path);
  return text;
}

void scribble() {
  std::memset(g_settings.path, 'p', sizeof g_settings.path);
  std::memset(g_settings.name, 'n', sizeof g_settings.name);
  g_settings.start_score = -99;
  g_settings.random = g_settings.hidden = g_settings.first = 42;
}

// Every profile call of the last run named the settings file itself.
void expect_calls_on_the_settings_file() {
  for (const fault_event &e : faults_events()) {
    if (e.call < FC_GET_STRING) continue;
    EXPECT_EQ(std::string(g_settings.file_path), e.target) << fault_call_name(e.call) << " " << e.key;
  }
}

std::string g_module_name;
DWORD WINAPI module_in_settings_folder(HMODULE, LPSTR name, DWORD size) {
  lstrcpynA(name, g_module_name.c_str(), static_cast<int>(size));
  return static_cast<DWORD>(lstrlenA(name));
}

class SettingsFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = g_settings;
    reset_settings_for_test("settings_faults");
    file = g_settings.file_path;
    g_module_name = file.substr(0, file.find_last_of('\\')) + "\\x7r_ghost.x7r";
  }
  void TearDown() override {
    faults_remove();
    settings_set_attach_calls(nullptr);
    DeleteFileA(file.c_str());
    g_settings = saved;
  }
  settings saved;
  std::string file;
};

TEST_F(SettingsFaults, LoadAtAttachWithEachReadFailing) {
  settings_attach_calls attach = {module_in_settings_folder};
  settings_set_attach_calls(&attach);
  struct read_case {
    int call;
    int kind;
    const char *label;
  };
  const read_case cases[] = {
      {FC_GET_STRING, FAULT_FAIL, "text read fails, destination untouched"},
      {FC_GET_STRING, FAULT_AS_ABSENT, "text read fails, default given"},
      {FC_GET_INT, FAULT_FAIL, "number read fails"},
  };
  long failed_keys = 0;
  for (const read_case &c : cases) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.label) + " at call " + std::to_string(n));
      ASSERT_LT(n, 20);
      write_file(file, old_file_text());
      scribble();
      faults_install();
      faults_arm({c.call, n, c.kind, false, nullptr});
      settings_attach(GetModuleHandleA(nullptr));
      ASSERT_EQ(file, std::string(g_settings.file_path));
      const fault_event *hit = faults_first_failure();
      for (const key_values &k : kKeys) {
        const bool failed = hit && hit->key == k.key;
        EXPECT_EQ(failed ? k.fallback : k.in_file, in_memory(k.key)) << k.key;
      }
      EXPECT_EQ(2, faults_calls(FC_GET_STRING));
      EXPECT_EQ(4, faults_calls(FC_GET_INT));
      EXPECT_EQ(0, faults_calls(FC_WRITE_STRING));
      expect_calls_on_the_settings_file();
      faults_remove();
      EXPECT_EQ(old_file_text(), read_file(file));
      if (!hit) break;
      ++failed_keys;
    }
  }
  EXPECT_EQ(2 + 2 + 4, failed_keys);

  // Every read failing: every value at its default.
  write_file(file, old_file_text());
  scribble();
  faults_install();
  faults_arm({FC_GET_STRING, 1, FAULT_FAIL, true, nullptr});
  faults_arm({FC_GET_INT, 1, FAULT_FAIL, true, nullptr});
  settings_attach(GetModuleHandleA(nullptr));
  EXPECT_EQ(6, faults_failed());
  for (const key_values &k : kKeys) EXPECT_EQ(k.fallback, in_memory(k.key)) << k.key;
}

void store_new_values(const std::string &folder) {
  lstrcpynA(g_settings.path, folder.c_str(), sizeof g_settings.path);
  g_settings.start_score = 501;
  lstrcpyA(g_settings.name, "Alice");
  g_settings.random = 0;
  g_settings.hidden = 0;
  g_settings.first = 1;
}

std::string new_value(const key_values &k, const std::string &folder) {
  return std::string(k.key) == "path" ? folder : k.in_memory;
}

// The key the failed write was for keeps the file's old value; every other key is written.
void expect_file_after_failed_write(const fault_event *hit, const std::string &folder) {
  for (const key_values &k : kKeys) {
    const bool failed = hit && hit->key == k.key;
    EXPECT_EQ(failed ? std::string(k.in_file) : new_value(k, folder), in_file(k)) << k.key;
  }
}

TEST_F(SettingsFaults, SaveWithEachWriteFailing) {
  const std::string folder = "C:\\New\\Matches";
  long failed_keys = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    ASSERT_LT(n, 20);
    write_file(file, old_file_text());
    store_new_values(folder);
    faults_install();
    faults_arm({FC_WRITE_STRING, n, FAULT_FAIL, false, nullptr});
    const int32_t result = save_settings();
    const fault_event *hit = faults_first_failure();
    EXPECT_EQ(hit ? 0 : 1, result);
    EXPECT_EQ(6, faults_calls(FC_WRITE_STRING)) << "a failed write stops none of the others";
    EXPECT_EQ(0, faults_calls(FC_GET_STRING) + faults_calls(FC_GET_INT));
    expect_calls_on_the_settings_file();
    faults_remove();
    expect_file_after_failed_write(hit, folder);
    for (const key_values &k : kKeys) EXPECT_EQ(new_value(k, folder), in_memory(k.key)) << k.key;
    if (!hit) break;
    ++failed_keys;
  }
  EXPECT_EQ(6, failed_keys);

  // No write getting through: the file as it was, and a save that says it failed.
  write_file(file, old_file_text());
  faults_install();
  faults_arm({FC_WRITE_STRING, 1, FAULT_FAIL, true, nullptr});
  EXPECT_EQ(0, save_settings());
  EXPECT_EQ(6, faults_failed());
  faults_remove();
  EXPECT_EQ(old_file_text(), read_file(file));
}

const DWORD kWaitMs = 10000;

void confirm(ui_run *run, void *) {
  HWND dialog = ui_wait_dialog(run, run->owner, kWaitMs);
  if (!dialog) return;
  ui_post_click(dialog, IDOK);
  ui_wait_gone(run, dialog, kWaitMs);
}

// "Game On" through the setup event, the dialog confirmed as it opens (on the settings in
// memory: Alice at 501, the ghost second), with each write of the save failing in turn.
TEST_F(SettingsFaults, GameOnWithEachWriteFailingStillSetsUpTheGhost) {
  const std::string folder = write_match_folder("faults_game_on", {{"Alice", 501}, {"Bob", 301}});
  long failed_keys = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    ASSERT_LT(n, 20);
    const mem_counters at_start = mem_get_counters();
    hostsim h;
    std::string error;
    ASSERT_TRUE(hostsim_open_linked(&h, get_plugin_info, x7r_ghost_initialize, x7r_ghost, &error))
        << error;
    h.start_game_inside_send = false;
    write_file(file, old_file_text());
    store_new_values(folder);
    faults_install();
    faults_arm({FC_WRITE_STRING, n, FAULT_FAIL, false, nullptr});

    ui_run run;
    ui_run_start(&run, h.host_window, confirm, nullptr);
    const int32_t result = hostsim_event(&h, EVENT_SETUP);
    EXPECT_TRUE(ui_run_finish(&run)) << run.failure;
    const fault_event *hit = faults_first_failure();
    EXPECT_EQ(1, result);
    EXPECT_EQ(6, faults_calls(FC_WRITE_STRING));
    expect_calls_on_the_settings_file();
    // The dialog's scan ran through the same layer: its handles are closed too.
    EXPECT_EQ(0u, faults_open_files());
    EXPECT_EQ(0u, faults_open_listings());
    EXPECT_EQ(0, faults_misuse());
    faults_remove();

    // The choices hold in memory; the ghost takes player index 1 as Alice at 501, and the game
    // is started.
    for (const key_values &k : kKeys) EXPECT_EQ(new_value(k, folder), in_memory(k.key)) << k.key;
    plugin_context *ctx = context_of(h.plugin_record);
    ASSERT_NE(nullptr, ctx);
    EXPECT_EQ(2, ctx->record_count);
    EXPECT_EQ(0, ctx->slots[0].active);
    EXPECT_EQ(1, ctx->slots[1].active);
    EXPECT_STREQ("Alice", ctx->slots[1].name);
    EXPECT_EQ(501, ctx->slots[1].start_score);
    EXPECT_EQ(static_cast<uint32_t>(GHOST_FLAG_PLAYER1), ctx->ghost_flags);
    EXPECT_EQ(0, hostsim_controlled(&h, 0));
    EXPECT_EQ(1, hostsim_controlled(&h, 1));
    EXPECT_STREQ("Alice", hostsim_setup_name(&h, 1));
    EXPECT_EQ(1, count_messages(h, -1, HOST_START_GAME));
    expect_file_after_failed_write(hit, folder);

    hostsim_event(&h, EVENT_RELEASE);
    hostsim_close(&h);
    const mem_counters at_end = mem_get_counters();
    EXPECT_EQ(at_end.allocations - at_start.allocations, at_end.frees - at_start.frees)
        << "blocks leaked";
    if (!hit) break;
    ++failed_keys;
  }
  EXPECT_EQ(6, failed_keys);
  support_clear_folder(folder);
  RemoveDirectoryA(folder.c_str());
}
}  // namespace
