// The plug-in with a leak planted in it, for the soak's own tests: the real entry points, and on
// every release event one thing taken from the platform and never given back, of the kind
// named by the environment variable X7R_PLANTED_LEAK: "heap" (a block of the local heap),
// "handle" (an event), "window" (a child of the host window) or "brush". Unset: no leak.
#include <windows.h>

#include <cstring>

#include "host/host_interface.h"
#include "plugin/plugin.h"

extern "C" int32_t __stdcall planted_x7r_ghost(HWND host, int32_t event, void *plugin_record,
                                               int32_t param) {
  const int32_t result = x7r_ghost(host, event, plugin_record, param);
  if (event != EVENT_RELEASE) return result;
  char kind[16];
  DWORD n = GetEnvironmentVariableA("X7R_PLANTED_LEAK", kind, sizeof kind);
  if (n == 0 || n >= sizeof kind) return result;
  if (std::strcmp(kind, "heap") == 0) LocalAlloc(LMEM_FIXED, 48);
  if (std::strcmp(kind, "handle") == 0) CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (std::strcmp(kind, "window") == 0)
    CreateWindowExA(0, "STATIC", "left behind", WS_CHILD, 0, 0, 10, 10, host, nullptr,
                    nullptr, nullptr);
  if (std::strcmp(kind, "brush") == 0) CreateSolidBrush(RGB(1, 2, 3));
  return result;
}
