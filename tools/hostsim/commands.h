// hostsim's commands, each in a file of its own; main.cpp dispatches to them.
#pragma once
#include "tools/hostsim/args.h"

// hostsim info MODULE: the plug-in's info and lifecycle (info.cpp).
int run_info(const char *module_path);
// hostsim demo: the setup dialog, then a whole game against the ghost (demo.cpp).
int run_demo(demo_options o);
// hostsim soak: setup-game-release cycles in this one process (soak_command.cpp).
int run_soak(soak_options o);
