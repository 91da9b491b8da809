// x7r_ghost_check: the folder check as a console program.
//   x7r_ghost_check [--list] [--html FILE] [--json FILE] [--lang en|ja] FOLDER
// Started from Explorer without arguments, it asks for the folder (double_click.h).
#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tools/folder_check/check_texts.h"
#include "tools/folder_check/command_line.h"
#include "tools/folder_check/double_click.h"
#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/repair_folder.h"
#include "tools/folder_check/repair_report.h"
#include "tools/folder_check/repair_texts.h"
#include "tools/folder_check/report_input.h"
#include "tools/folder_check/report_text.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"

namespace {
const char kProgram[] = "x7r_ghost_check: ";

int usage_error(const std::string &message) {
  write_text(2, kProgram + message + "\n" + check_text(IDS_CHECK_USAGE));
  return 2;
}

int error(const std::string &message) {
  write_text(2, kProgram + message + "\n");
  return 2;
}

// Memory ran out: the reports of an archive too large for this machine are not written.
void out_of_memory() {
  write_text(2, kProgram + check_text(IDS_ERR_NO_MEMORY) + "\n");
  std::_Exit(2);
}

std::string full_path(const std::string &path) {
  char out[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof out, out, nullptr);
  if (n == 0 || n >= sizeof out) return path;
  return out;
}
// --repair OUT: the copies written, the repair's text, its section of the page; the exit code,
// or -1 when the repair could not start or its text not be written (said on the error stream).
int repair_into(const folder_report &report, const std::string &out, bool force,
                report_repairs *repairs) {
  repair_run run;
  repair_folder(report, out.c_str(), force, repair_system_code_page(), &run);
  if (run.state != REPAIR_RUN_DONE) {
    error(utf8_as_ansi(repair_run_problem(run, check_language())));
    return -1;
  }
  if (!write_text(1, utf8_as_ansi(format_repair_run(run, check_language())))) {
    error(check_text(IDS_ERR_STDOUT_NOT_WHOLE));
    return -1;
  }
  repair_page_section(run, check_language(), repairs);
  // The files after the break were neither checked nor mended.
  if (report.listing_broke_off) {
    write_text(2, kProgram + listing_problem(report) + "\n");
    return 2;
  }
  return repair_exit_code(run);
}
}  // namespace

int main(int argc, char **argv) {
  std::set_new_handler(out_of_memory);
  set_check_language(user_text_language());
  if (argc == 1 && console_is_own())
    return run_double_click(check_program_folder(), GetConsoleWindow());

  const std::vector<std::string> args = user_arguments(argc, argv);
  // The language first, so that every text, the errors' too, is in it.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    text_language language;
    if (args[i] == "--lang" && parse_text_language(args[i + 1].c_str(), &language))
      set_check_language(language);
  }

  bool list = false;
  std::string html;
  std::string json;
  std::string folder;
  bool have_folder = false;
  std::string repair_out;
  bool repair = false;
  bool force = false;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (!options_done && (is_help_option(arg))) {
      write_text(1, check_text(IDS_CHECK_USAGE));
      return 0;
    }
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--version") {
        write_text(1, check_textf(IDS_CHECK_VERSION, X7R_VERSION));
        return 0;
      }
      if (arg == "--list") {
        list = true;
        continue;
      }
      if (arg == "--html" || arg == "--json") {
        if (i + 1 >= args.size() || args[i + 1].empty())
          return usage_error(check_textf(IDS_ERR_NEEDS_FILE, arg.c_str()));
        (arg == "--html" ? html : json) = args[++i];
        continue;
      }
      if (arg == "--repair") {
        if (i + 1 >= args.size() || args[i + 1].empty())
          return usage_error(utf8_as_ansi(repair_text(RT_ERR_NEEDS_FOLDER, check_language())));
        repair_out = args[++i];
        repair = true;
        continue;
      }
      if (arg == "--force") {
        force = true;
        continue;
      }
      if (arg == "--lang") {
        text_language language;
        if (i + 1 >= args.size() || !parse_text_language(args[i + 1].c_str(), &language))
          return usage_error(check_text(IDS_ERR_LANG));
        ++i;
        continue;
      }
      if (arg == "--") {
        options_done = true;
        continue;
      }
      return usage_error(check_textf(IDS_ERR_UNKNOWN_OPTION, arg.c_str()));
    }
    if (have_folder) return usage_error(check_text(IDS_ERR_ONE_FOLDER));
    folder = arg;
    have_folder = true;
  }
  if (!have_folder) return usage_error(check_text(IDS_ERR_NO_FOLDER));
  if (force && !repair)
    return usage_error(utf8_as_ansi(repair_text(RT_ERR_FORCE_ALONE, check_language())));
  if (repair && list)
    return usage_error(utf8_as_ansi(repair_text(RT_ERR_LIST_AND_REPAIR, check_language())));
  if (argument_lost_characters(folder))
    return error(check_textf(IDS_ERR_NAME_NOT_IN_CODE_PAGE, GetACP()));

  folder_report report;
  build_folder_report(full_path(folder).c_str(), &report);
  const int code = folder_report_exit_code(report);
  if (code == 2 && !report.listing_broke_off) return error(folder_problem(report));
  int result = code;
  report_repairs repairs;
  if (repair) {
    result = repair_into(report, repair_out, force, &repairs);
    if (result < 0) return 2;
  } else {
    if (!write_text(1, list ? format_folder_list(report) : format_folder_report(report)))
      return error(check_text(IDS_ERR_STDOUT_NOT_WHOLE));
    // The full report tells of a listing that broke off; the short listing has no room for it.
    if (list && report.listing_broke_off) write_text(2, kProgram + listing_problem(report) + "\n");
  }
  if (!html.empty() || !json.empty()) {
    report_input input;
    folder_report_input(report, &input);
    input.repairs = repairs;
    if (!html.empty()) {
      const std::string path = full_path(html);
      if (!write_report_html(input, path.c_str(), check_language()))
        return error(check_textf(IDS_ERR_HTML_NOT_WRITTEN, path.c_str()));
      write_text(list ? 2 : 1, check_textf(IDS_WROTE_HTML, path.c_str()));
    }
    if (!json.empty()) {
      const std::string path = full_path(json);
      if (!write_report_json(input, path.c_str()))
        return error(check_textf(IDS_ERR_JSON_NOT_WRITTEN, path.c_str()));
      write_text(list ? 2 : 1, check_textf(IDS_WROTE_JSON, path.c_str()));
    }
  }
  return result;
}
