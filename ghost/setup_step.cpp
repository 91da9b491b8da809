#include "ghost/setup_step.h"

#include "host/host_interface.h"

int32_t run_setup_step(HWND, void *, plugin_context *) { return RESULT_NO; }
