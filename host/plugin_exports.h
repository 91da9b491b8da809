// The module's three exported entry points, as the host calls them, and the pointer types a
// host resolves them into with GetProcAddress. The module defines them (plugin/entry.cpp); a
// host, the simulated one among them, only calls them.
#pragma once
#include <windows.h>

#include <cstdint>

extern "C" {
// Fills the info block (caption and name) for plug-in index 0.
//   reserved    unused
//   index       plug-in index within the module; only 0 exists
//   info_block  the host's info block (INFO_MIN_SIZE bytes)
// Result: 1 when the block was filled, 0 for any other index or a null block.
int32_t __stdcall get_plugin_info(int32_t reserved, int32_t index, char *info_block);

// Called once after get_plugin_info. Both arguments are unused. Result: 1198.
int32_t __stdcall x7r_ghost_initialize(int32_t unused1, int32_t unused2);

// The event entry.
//   host           the host's main window
//   event          the event code (EVENT_* in host/host_interface.h)
//   plugin_record  the host's plug-in record (PLUGIN_REC_MIN_SIZE bytes)
//   param          event parameter
// Result: 1 (nothing done, or a no) or 2 (acted, or a yes).
int32_t __stdcall x7r_ghost(HWND host, int32_t event, void *plugin_record, int32_t param);
}

typedef int32_t(__stdcall *get_plugin_info_fn)(int32_t reserved, int32_t index, char *info_block);
typedef int32_t(__stdcall *x7r_ghost_initialize_fn)(int32_t unused1, int32_t unused2);
typedef int32_t(__stdcall *x7r_ghost_fn)(HWND host, int32_t event, void *plugin_record,
                                          int32_t param);
