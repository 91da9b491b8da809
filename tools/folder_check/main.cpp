// x7r_ghost_check: the folder check as a console program.
//   x7r_ghost_check [--list] [--html FILE] [--json FILE] FOLDER
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/repair_folder.h"
#include "tools/folder_check/repair_report.h"
#include "tools/folder_check/report_input.h"
#include "tools/folder_check/report_text.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"

namespace {
const char kUsage[] =
    "Usage: x7r_ghost_check [--list] [--html FILE] [--json FILE] FOLDER\n"
    "       x7r_ghost_check FOLDER --repair OUT [--force]\n"
    "Tells, for each .csv match file of FOLDER, how many won legs the x7r_ghost plug-in takes\n"
    "from it and, for a file that gives none, why; then every player and start score with the\n"
    "number of legs, the mean of the legs' 3-dart averages and the points per visit.\n"
    "\n"
    "  --list      one line per match file, in the order the plug-in reads them: the number of\n"
    "              won legs, a tab, the file name\n"
    "  --html FILE write a report of the folder's players and legs to FILE, one HTML page\n"
    "              (UTF-8) to open in a web browser\n"
    "  --json FILE write the same figures to FILE as JSON (UTF-8)\n"
    "  --repair OUT  for every match file that gives no legs, or whose names the host would\n"
    "              show garbled, for a reason that can be undone (line ends, UTF-16 or UTF-8,\n"
    "              \";\", tabs or \", \" between fields, fields in quotes, spaces before D or\n"
    "              on the empty line, a lower-case d), write a repaired copy into the folder\n"
    "              OUT (made if missing; not FOLDER nor inside it). The match files are never\n"
    "              written; copy the repaired files into FOLDER yourself.\n"
    "  --force     with --repair: replace files already in OUT\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 won legs were found, 1 none were found, 2 a usage error, a folder that\n"
    "can't be checked or whose listing broke off, or a report that could not be written.\n"
    "With --repair: 0 every match file gives legs, itself or in its repaired copy, 1 some\n"
    "file still gives none, 2 a usage error, a folder that can't be checked, or a repair\n"
    "folder that can't be used or written.\n";

int usage_error(const std::string &message) {
  write_text(2, "x7r_ghost_check: " + message + "\n" + kUsage);
  return 2;
}

// Memory ran out: the reports of an archive too large for this machine are not written.
void out_of_memory() {
  write_text(2, "x7r_ghost_check: there is not enough memory to check this folder and write its "
                "report\n");
  std::_Exit(2);
}

std::string full_path(const char *path) {
  char out[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof out, out, nullptr);
  if (n == 0 || n >= sizeof out) return path;
  return out;
}
}  // namespace

int main(int argc, char **argv) {
  std::set_new_handler(out_of_memory);
  bool list = false;
  const char *html = nullptr;
  const char *json = nullptr;
  const char *folder = nullptr;
  const char *repair_out = nullptr;
  bool force = false;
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
      if (std::strcmp(arg, "--repair") == 0) {
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
          return usage_error("--repair needs the folder to write the repaired copies into");
        repair_out = argv[++i];
        continue;
      }
      if (std::strcmp(arg, "--force") == 0) {
        force = true;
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
  if (force && !repair_out) return usage_error("--force goes with --repair only");
  if (repair_out && list) return usage_error("--list and --repair can't be given together");

  folder_report report;
  build_folder_report(full_path(folder).c_str(), &report);
  const int code = folder_report_exit_code(report);
  if (code == 2 && !report.listing_broke_off) {
    write_text(2, "x7r_ghost_check: " + folder_problem(report) + "\n");
    return code;
  }
  int result = code;
  report_repairs repairs;
  if (repair_out) {
    // "C:\out\" reaches the program as C:\out" (cmd takes \" for a quote): the backslash it was.
    std::string out = repair_out;
    if (!out.empty() && out.back() == '"') out.back() = '\\';
    repair_run run;
    repair_folder(report, out.c_str(), force, repair_system_code_page(), &run);
    if (run.state != REPAIR_RUN_DONE) {
      write_text(2, "x7r_ghost_check: " +
                        utf8_as_ansi(repair_run_problem(run, text_language_english)) + "\n");
      return 2;
    }
    write_text(1, utf8_as_ansi(format_repair_run(run, text_language_english)));
    repair_page_section(run, text_language_english, &repairs);
    result = repair_exit_code(run);
    // The files after the break were neither checked nor mended.
    if (report.listing_broke_off) {
      write_text(2, "x7r_ghost_check: " + listing_problem(report) + "\n");
      result = 2;
    }
  } else {
    if (!write_text(1, list ? format_folder_list(report) : format_folder_report(report))) {
      write_text(2, "x7r_ghost_check: the report could not be written whole to the standard output\n");
      return 2;
    }
    // The full report tells of a listing that broke off; the short listing has no room for it.
    if (list && report.listing_broke_off)
      write_text(2, "x7r_ghost_check: " + listing_problem(report) + "\n");
  }
  if (html || json) {
    report_input input;
    folder_report_input(report, &input);
    input.repairs = repairs;
    // Where each report went, as a full path; beside --list, on the error stream, so the
    // listing stays one line per file.
    const int said = list ? 2 : 1;
    if (html) {
      if (!write_report_html(input, html, text_language_english)) {
        write_text(2, "x7r_ghost_check: the report could not be written to " + full_path(html) + "\n");
        return 2;
      }
      write_text(said, "The report is written to " + full_path(html) + "\n");
    }
    if (json) {
      if (!write_report_json(input, json)) {
        write_text(2, "x7r_ghost_check: the figures could not be written to " + full_path(json) + "\n");
        return 2;
      }
      write_text(said, "The figures are written to " + full_path(json) + "\n");
    }
  }
  return result;
}
