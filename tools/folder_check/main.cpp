// x7r_ghost_check: the folder check as a console program.
//   x7r_ghost_check [--list] [--html FILE] [--json FILE] FOLDER
#include <windows.h>

#include <cstring>
#include <string>

#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/report_input.h"
#include "tools/folder_check/report_text.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"

namespace {
const char kUsage[] =
    "Usage: x7r_ghost_check [--list] [--html FILE] [--json FILE] FOLDER\n"
    "Tells, for each .csv match file of FOLDER, how many won legs the x7r_ghost plug-in takes\n"
    "from it and, for a file that gives none, why; then every player and start score with the\n"
    "number of legs, the mean of the legs' 3-dart averages and the points per visit.\n"
    "\n"
    "  --list      one line per match file, in the order the plug-in reads them: the number of\n"
    "              won legs, a tab, the file name\n"
    "  --html FILE write a report of the folder's players and legs to FILE, one HTML page\n"
    "              (UTF-8) to open in a web browser\n"
    "  --json FILE write the same figures to FILE as JSON (UTF-8)\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 won legs were found, 1 none were found, 2 a usage error, a folder that\n"
    "can't be checked or whose listing broke off, or a report that could not be written.\n";

int usage_error(const std::string &message) {
  write_text(2, "x7r_ghost_check: " + message + "\n" + kUsage);
  return 2;
}

std::string full_path(const char *path) {
  char out[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof out, out, nullptr);
  if (n == 0 || n >= sizeof out) return path;
  return out;
}
}  // namespace

int main(int argc, char **argv) {
  bool list = false;
  const char *html = nullptr;
  const char *json = nullptr;
  const char *folder = nullptr;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (!options_done && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
        write_text(1, kUsage);
        return 0;
      }
      if (std::strcmp(arg, "--version") == 0) {
        write_text(1, "x7r_ghost_check " X7R_VERSION "\n");
        return 0;
      }
      if (std::strcmp(arg, "--list") == 0) {
        list = true;
        continue;
      }
      if (std::strcmp(arg, "--html") == 0 || std::strcmp(arg, "--json") == 0) {
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
          return usage_error(std::string(arg) + " needs a file name");
        (arg[2] == 'h' ? html : json) = argv[++i];
        continue;
      }
      if (std::strcmp(arg, "--") == 0) {
        options_done = true;
        continue;
      }
      return usage_error(std::string("unknown option ") + arg);
    }
    if (folder) return usage_error("give one folder only");
    folder = arg;
  }
  if (!folder) return usage_error("no folder given");

  folder_report report;
  build_folder_report(full_path(folder).c_str(), &report);
  const int code = folder_report_exit_code(report);
  if (code == 2 && !report.listing_broke_off) {
    write_text(2, "x7r_ghost_check: " + folder_problem(report) + "\n");
    return code;
  }
  if (!write_text(1, list ? format_folder_list(report) : format_folder_report(report))) {
    write_text(2, "x7r_ghost_check: the report could not be written whole to the standard output\n");
    return 2;
  }
  // The full report tells of a listing that broke off; the short listing has no room for it.
  if (list && report.listing_broke_off)
    write_text(2, "x7r_ghost_check: " + listing_problem(report) + "\n");
  if (html || json) {
    report_input input;
    folder_report_input(report, &input);
    if (html && !write_report_html(input, html)) {
      write_text(2, std::string("x7r_ghost_check: the report could not be written to ") + html + "\n");
      return 2;
    }
    if (json && !write_report_json(input, json)) {
      write_text(2, std::string("x7r_ghost_check: the figures could not be written to ") + json + "\n");
      return 2;
    }
  }
  return code;
}
