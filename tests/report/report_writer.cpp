// Writes a folder's report pages the way x7r_ghost_check --html/--json does, in the language
// the test asks for, whatever language the check itself would choose for its user:
//   report_writer [--japanese] FOLDER --html FILE --json FILE
// Exit codes: 0 written, 1 a report could not be written, 2 bad arguments or an unchecked folder.
#include <cstdio>
#include <cstring>

#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/report_input.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"

int main(int argc, char **argv) {
  text_language language = text_language_english;
  const char *folder = nullptr, *html = nullptr, *json = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--japanese")) {
      language = text_language_japanese;
    } else if (!std::strcmp(argv[i], "--html") && i + 1 < argc) {
      html = argv[++i];
    } else if (!std::strcmp(argv[i], "--json") && i + 1 < argc) {
      json = argv[++i];
    } else if (!folder) {
      folder = argv[i];
    } else {
      std::fprintf(stderr, "report_writer: unexpected argument: %s\n", argv[i]);
      return 2;
    }
  }
  if (!folder || !html || !json) {
    std::fprintf(stderr, "usage: report_writer [--japanese] FOLDER --html FILE --json FILE\n");
    return 2;
  }
  folder_report report;
  build_folder_report(folder, &report);
  if (folder_report_exit_code(report) == 2) {
    std::fprintf(stderr, "report_writer: %s\n", folder_problem(report).c_str());
    return 2;
  }
  report_input input;
  folder_report_input(report, &input);
  if (!write_report_html(input, html, language) || !write_report_json(input, json)) {
    std::fprintf(stderr, "report_writer: a report could not be written\n");
    return 1;
  }
  return 0;
}
