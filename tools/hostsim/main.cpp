// hostsim: loads the plug-in module as the scoring host does and drives it.
//   hostsim info MODULE      the plug-in's info and lifecycle               (info.cpp)
//   hostsim demo [options]   the setup dialog, then a whole game against the ghost (demo.cpp)
//   hostsim soak [options]   many setup-game-release cycles in this one process, with what
//                            the process holds measured after every release (soak_command.cpp)
// This file reads which command it is and hands over; args.cpp reads the options.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/hostsim/args.h"
#include "tools/hostsim/commands.h"

namespace {
const char kVersion[] = "hostsim 1.1";

void usage(FILE *to) {
  std::fprintf(to,
               "usage:\n"
               "  hostsim info MODULE\n"
               "  hostsim demo [--module M] [--folder F] [--player P] [--start N] [--random]\n"
               "               [--hidden] [--first] [--legs N] [--mode N] [--seed N]\n"
               "               [--skill PERCENT] [--alternate] [--interactive] [--type-scores]\n"
               "               [--screenshot-pause]\n"
               "  hostsim soak [--cycles N] [--warm-up N] [--seed N] [--module M] [--folder F]\n"
               "               [--each]\n"
               "  hostsim --interactive [demo options]   (the same as demo --interactive)\n"
               "  hostsim --help | --version\n");
}

bool is(const char *arg, const char *word) { return std::strcmp(arg, word) == 0; }
bool is_help(const char *arg) { return is(arg, "--help") || is(arg, "-h"); }

// A command line the command's parser refused: the reason, and the usage after an unknown
// option. Exit code 2.
int refused(const char *command, const std::string &error) {
  std::fprintf(stderr, "hostsim %s: %s\n", command, error.c_str());
  if (error.compare(0, 14, "unknown option") == 0) usage(stderr);
  return 2;
}

// Console handler: Ctrl-C or a closed console ends the game at once, with the plug-in
// released by the process exit.
BOOL WINAPI on_console_event(DWORD) {
  // ExitProcess does not do the cleanup of a normal exit(), so buffered output is written out
  // first.
  std::fflush(stdout);
  ExitProcess(130);
  return TRUE;
}
}  // namespace

int main(int argc, char **argv) {
  // The transcript ends its lines with LF alone, on every side of a pipe.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleCtrlHandler(on_console_event, TRUE);
  const char *command = argc >= 2 ? argv[1] : "";
  if (is_help(command)) {
    usage(stdout);
    return 0;
  }
  if (is(command, "--version")) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  if (is(command, "info") && argc == 3) return run_info(argv[2]);
  const bool short_form = is(command, "--interactive");
  if (short_form || is(command, "demo")) {
    demo_options o;
    std::string error;
    if (!demo_parse(argc, argv, short_form ? 1 : 2, &o, &error)) return refused("demo", error);
    return run_demo(o);
  }
  if (is(command, "soak")) {
    if (argc == 3 && is_help(argv[2])) {
      usage(stdout);
      return 0;
    }
    soak_options o;
    std::string error;
    if (!soak_parse(argc, argv, 2, &o, &error)) return refused("soak", error);
    return run_soak(o);
  }
  if (argc >= 2 && !is(command, "info"))
    std::fprintf(stderr, "hostsim: unknown command \"%s\"\n", command);
  usage(stderr);
  return 2;
}
