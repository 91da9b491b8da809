// The plug-in's exported entry points and the event dispatch behind them.
#pragma once
#include <windows.h>

#include <cstdint>

#include "plugin/context.h"

extern "C" {
int32_t __stdcall get_plugin_info(int32_t reserved, int32_t index, char *info_block);
int32_t __stdcall x7r_ghost_initialize(int32_t unused1, int32_t unused2);
int32_t __stdcall x7r_ghost(HWND host, int32_t event, void *plugin_record, int32_t param);
}

// The plug-in context hung on a host plug-in record, or null.
plugin_context *context_of(const void *plugin_record);

// Release event: frees the record library and the context, clears the record's address.
int32_t release_event(void *plugin_record);
// Setup event: creates the context when the record has none, then runs the setup step.
int32_t setup_event(HWND host, void *plugin_record);
