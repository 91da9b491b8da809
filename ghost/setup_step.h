// The setup step: runs the setup dialog and, when it is confirmed, writes the ghost into the
// host's next game and asks the host to start it.
#pragma once
#include <windows.h>

#include <cstdint>

#include "plugin/context.h"

int32_t run_setup_step(HWND host, void *plugin_record, plugin_context *ctx);
