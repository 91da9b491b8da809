#include "ghost/ghost_play.h"

#include "host/host_interface.h"

// Until ghost play is in place, every play event answers "nothing done".
int32_t game_start_event(HWND, void *, int32_t) { return RESULT_NO; }
int32_t leg_start_event(HWND, void *) { return RESULT_NO; }
int32_t turn_event(HWND, void *) { return RESULT_NO; }
int32_t status_event(const void *) { return RESULT_NO; }
