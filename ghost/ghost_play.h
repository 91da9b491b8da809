// Ghost play: the game-start, leg-start, turn and status query events.
#pragma once
#include <windows.h>

#include <cstdint>

int32_t game_start_event(HWND host, void *plugin_record, int32_t param);
int32_t leg_start_event(HWND host, void *plugin_record);
int32_t turn_event(HWND host, void *plugin_record);
int32_t status_event(const void *plugin_record);
