#include "config/settings.h"

settings g_settings;

void settings_attach(HINSTANCE instance) { g_settings.instance = instance; }
void load_settings() {}
void save_settings() {}
