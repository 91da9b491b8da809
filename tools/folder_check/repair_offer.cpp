#include "tools/folder_check/repair_offer.h"

#include <windows.h>

#include "tools/folder_check/repair_folder.h"
#include "tools/folder_check/repair_report.h"
#include "tools/folder_check/repair_texts.h"
#include "tools/folder_check/report_text.h"

namespace {
// One line of the standard input, without its line end; "" at the end of the input.
std::string read_line() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (ReadFile(in, &c, 1, &got, nullptr) && got == 1 && c != '\n')
    if (c != '\r') line += c;
  return line;
}
}  // namespace

int repair_answer_is_yes(const std::string &line) {
  size_t from = line.find_first_not_of(" \t");
  if (from == std::string::npos) return 0;
  size_t to = line.find_last_not_of(" \t");
  const std::string word = line.substr(from, to - from + 1);
  return lstrcmpiA(word.c_str(), "y") == 0 || lstrcmpiA(word.c_str(), "yes") == 0 ? 1 : 0;
}

int offer_repair(const folder_report &report, const std::string &page, text_language language,
                 report_repairs *section) {
  section->rows.clear();
  const repair_code_page code_page = repair_system_code_page();
  const int candidates = repair_candidates(report, code_page);
  if (candidates == 0) return 0;
  const std::string out = repair_folder_beside(page);
  const std::string prompt =
      repair_format(repair_text(candidates == 1 ? RT_OFFER_ONE : RT_OFFER, language), candidates,
                    ansi_as_utf8(out).c_str());
  write_text(1, "\n" + utf8_as_ansi(prompt));
  if (!repair_answer_is_yes(read_line())) return 0;
  repair_run run;
  repair_folder(report, out.c_str(), false, code_page, &run);
  write_text(1, "\n" + utf8_as_ansi(format_repair_run(run, language)));
  repair_page_section(run, language, section);
  return repair_kept(run) > 0 ? 1 : 0;
}
