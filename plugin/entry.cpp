#include <windows.h>

#include "config/settings.h"
#include "ghost/ghost_play.h"
#include "ghost/setup_step.h"
#include "host/host_interface.h"
#include "plugin/memory.h"
#include "plugin/plugin.h"

namespace {
const char kCaption[] = "Player &Ghost";
const char kPluginName[] = "x7r_ghost";
const int32_t kInitializeAnswer = 1198;
}  // namespace

extern "C" int32_t __stdcall get_plugin_info(int32_t /*reserved*/, int32_t index,
                                             char *info_block) {
  // A null block has no room for the texts: nothing is written, as for any other index.
  if (index != 0 || !info_block) return 0;
  // cppcheck-suppress lstrcpynACalled
  lstrcpynA(info_block + INFO_CAPTION, kCaption, INFO_TEXT_SIZE);
  // cppcheck-suppress lstrcpynACalled
  lstrcpynA(info_block + INFO_NAME, kPluginName, INFO_TEXT_SIZE);
  info_block[INFO_THIRD] = '\0';
  return 1;
}

extern "C" int32_t __stdcall x7r_ghost_initialize(int32_t /*unused1*/, int32_t /*unused2*/) {
  return kInitializeAnswer;
}

// Release event: frees the record library and the context, clears the record's address.
static int32_t release_event(void *plugin_record) {
  plugin_context *ctx = context_of(plugin_record);
  if (ctx) {
    mem_free_clear(&ctx->records);
    mem_free_clear(&ctx);
  }
  host_set_ptr(plugin_record, PLUGIN_REC_CONTEXT, nullptr);
  return RESULT_NO;
}

// Setup event: creates the context when the record has none, then runs the setup step.
static int32_t setup_event(HWND host, void *plugin_record) {
  plugin_context *ctx = context_of(plugin_record);
  if (!ctx) {
    ctx = static_cast<plugin_context *>(mem_alloc_zero(sizeof(plugin_context)));
    if (!ctx) return RESULT_NO;
    host_set_ptr(plugin_record, PLUGIN_REC_CONTEXT, ctx);
  }
  return run_setup_step(host, plugin_record, ctx);
}

extern "C" int32_t __stdcall x7r_ghost(HWND host, int32_t event, void *plugin_record,
                                       int32_t param) {
  // Every event works through the plug-in record; without one there is nothing to act on.
  if (!plugin_record) return RESULT_NO;
  if (event == EVENT_RELEASE) return release_event(plugin_record);
  if (event == EVENT_SETUP) return setup_event(host, plugin_record);
  if (event == EVENT_GAME_START) return game_start_event(host, plugin_record, param);
  if (event == EVENT_LEG_START) return leg_start_event(host, plugin_record);
  if (event == EVENT_TURN) return turn_event(host, plugin_record);
  if (event == EVENT_STATUS) return status_event(plugin_record);
  return RESULT_NO;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// The module entry: the attach step runs once per process; every other notification does
// nothing. The settings are not saved on detach.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) settings_attach(instance);
  return TRUE;
}
