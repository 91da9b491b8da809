// hostsim: loads the plug-in module as the scoring host does and drives it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/host_interface.h"
#include "tools/hostsim/lib/hostsim.h"

namespace {
int run_info(const char *module_path) {
  hostsim h;
  std::string error;
  if (!hostsim_open(&h, module_path, &error)) {
    std::fprintf(stderr, "hostsim: %s\n", error.c_str());
    return 1;
  }
  char info[1024];
  std::memset(info, 0, sizeof info);
  int32_t r = h.get_plugin_info(0, 0, info);
  std::printf("get_plugin_info(index 0) = %d\n", r);
  std::printf("  caption: \"%s\"\n", info + INFO_CAPTION);
  std::printf("  name:    \"%s\"\n", info + INFO_NAME);
  std::printf("x7r_ghost_initialize = %d\n", h.initialize(0, 0));
  std::printf("status query before setup = %d\n", hostsim_event(&h, EVENT_STATUS));
  std::printf("setup event = %d, context %s\n", hostsim_event(&h, EVENT_SETUP),
              hostsim_context(&h) ? "created" : "not created");
  std::printf("release event = %d, context %s\n", hostsim_event(&h, EVENT_RELEASE),
              hostsim_context(&h) ? "still set" : "cleared");
  hostsim_close(&h);
  return 0;
}

void usage() {
  std::fprintf(stderr,
               "usage: hostsim info MODULE\n"
               "  info MODULE   load the plug-in, print its info and run its lifecycle\n");
}
}  // namespace

int main(int argc, char **argv) {
  if (argc >= 3 && std::strcmp(argv[1], "info") == 0) return run_info(argv[2]);
  usage();
  return 2;
}
