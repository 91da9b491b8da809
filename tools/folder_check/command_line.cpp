#include "tools/folder_check/command_line.h"

#include <windows.h>
#include <shellapi.h>


std::vector<std::string> user_arguments(int argc, char **argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    size_t quote = arg.find('"');
    if (quote == std::string::npos) {
      out.push_back(arg);
      continue;
    }
    out.push_back(arg.substr(0, quote) + "\\");
    std::string rest = arg.substr(quote + 1);
    size_t at = 0;
    while (at < rest.size()) {
      size_t start = rest.find_first_not_of(" \t", at);
      if (start == std::string::npos) break;
      size_t end = rest.find_first_of(" \t", start);
      if (end == std::string::npos) end = rest.size();
      std::string piece = rest.substr(start, end - start);
      // A second quote in the swallowed part opened or closed a quote of its own.
      std::string clean;
      for (char c : piece)
        if (c != '"') clean += c;
      if (!clean.empty()) out.push_back(clean);
      at = end;
    }
  }
  return out;
}

int argument_lost_characters(const std::string &arg) {
  if (arg.find('?') == std::string::npos) return 0;
  int count = 0;
  LPWSTR *args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return 0;
  int found = 0;
  for (int i = 1; i < count && !found; ++i) {
    // cppcheck-suppress lstrlenWCalled
    const int length = lstrlenW(args[i]);
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, args[i], length, nullptr, 0, nullptr, &lost);
    if (n <= 0 || !lost) continue;
    std::string ansi(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, args[i], length, ansi.data(), n, nullptr, nullptr);
    found = ansi == arg;
  }
  LocalFree(args);
  return found;
}

int is_help_option(const std::string &arg) {
  return arg == "/?" || arg == "-?" || arg == "-h" || arg == "--help";
}
