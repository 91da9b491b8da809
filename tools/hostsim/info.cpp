// hostsim info MODULE: what the plug-in answers to get_plugin_info and its initialize export,
// and one setup event whose dialog is cancelled, then the release event.
#include <cstdio>
#include <cstring>

#include "tools/hostsim/commands.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/setup_fill.h"

int run_info(const char *module_path) {
  hostsim h;
  std::string error;
  if (!hostsim_open(&h, module_path, &error)) {
    std::fprintf(stderr, "hostsim: %s\n", error.c_str());
    return 1;
  }
  char info[INFO_MIN_SIZE + 512];
  std::memset(info, 0, sizeof info);
  int32_t r = h.get_plugin_info(0, 0, info);
  std::printf("get_plugin_info(index 0) = %d\n", r);
  std::printf("  caption: \"%s\"\n", info + INFO_CAPTION);
  std::printf("  name:    \"%s\"\n", info + INFO_NAME);
  std::printf("x7r_ghost_initialize = %d\n", h.initialize(0, 0));
  std::printf("status query before setup = %d\n", hostsim_event(&h, EVENT_STATUS));
  setup_choice cancel = setup_choice_none();
  cancel.cancel = true;
  std::string failure;
  int32_t setup = setup_run(&h, &cancel, &failure);
  std::printf("setup event = %d (dialog %s), context %s, game %s\n", setup,
              failure.empty() ? "opened and cancelled" : "not seen",
              hostsim_context(&h) ? "created" : "not created",
              h.start_game_count ? "started" : "not started");
  int32_t release = hostsim_event(&h, EVENT_RELEASE);
  std::printf("release event = %d, context %s\n", release,
              hostsim_context(&h) ? "still set" : "cleared");
  hostsim_close(&h);
  return 0;
}
