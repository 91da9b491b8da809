#include "tools/folder_check/repair_report.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "tools/folder_check/repair_texts.h"

std::string repair_format(const char *fmt, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

namespace {
std::string convert(const std::string &text, unsigned from, unsigned to) {
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (ascii || text.empty()) return text;
  const int n = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return text;
  std::vector<wchar_t> wide(static_cast<size_t>(n));
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  const int m = WideCharToMultiByte(to, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return text;
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(to, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
}

// A path or a name of the file system (ANSI) inside a UTF-8 text.
std::string shown(const std::string &ansi) { return ansi_as_utf8(ansi); }

std::string where(const repair_change &c, text_language language) {
  if (c.lines <= 0) return "";
  if (c.lines == 1) return " (" + repair_format(repair_text(RT_ON_LINE, language), c.first_line) + ")";
  return " (" + repair_format(repair_text(RT_ON_LINES, language), c.lines, c.first_line) + ")";
}

std::string copy_path(const repair_run &run, const repair_file &file) {
  return shown(run.out + "\\" + file.name);
}
}  // namespace

std::string utf8_as_ansi(const std::string &utf8) { return convert(utf8, CP_UTF8, CP_ACP); }
std::string ansi_as_utf8(const std::string &ansi) { return convert(ansi, CP_ACP, CP_UTF8); }

std::vector<std::string> repair_change_lines(const repair_file &file, unsigned code_page,
                                             text_language language) {
  std::vector<std::string> out;
  for (const repair_change &c : file.mend.changes)
    if (c.mend >= 0 && c.mend < REPAIR_MEND_COUNT)
      out.push_back(repair_format(repair_text(RT_MEND_UTF16LE + c.mend, language), code_page) +
                    where(c, language));
  return out;
}

std::string repair_changes_text(const repair_file &file, unsigned code_page,
                                text_language language) {
  std::string out;
  for (const std::string &line : repair_change_lines(file, code_page, language))
    out += (out.empty() ? "" : "; ") + line;
  return out;
}

std::string repair_outcome_text(const repair_file &file, const repair_run &run,
                                text_language language) {
  const repair_result &m = file.mend;
  switch (file.state) {
    case REPAIR_FILE_KEPT: return "";
    case REPAIR_FILE_NOT_KEPT: return repair_text(RT_NOT_KEPT, language);
    case REPAIR_FILE_STILL_NO_LEGS: return repair_text(RT_STILL_NO_LEGS, language);
    case REPAIR_FILE_NOTHING:
      if (m.outcome == REPAIR_NOT_NEEDED) return repair_text(RT_CHANGED_MEANWHILE, language);
      return repair_format(repair_text(RT_NOTHING, language), shown(file.reason).c_str());
    case REPAIR_FILE_EXISTS:
      return repair_format(repair_text(RT_EXISTS, language), copy_path(run, file).c_str());
    case REPAIR_FILE_WRITE_FAILED:
      return repair_format(repair_text(RT_WRITE_FAILED, language), copy_path(run, file).c_str(),
                    static_cast<unsigned long>(file.error));
    case REPAIR_FILE_UNREADABLE:
      if (file.error)
        return repair_format(repair_text(RT_READ_FAILED, language), static_cast<unsigned long>(file.error));
      return repair_format(repair_text(RT_UNREADABLE, language), shown(file.reason).c_str());
  }
  switch (m.outcome) {
    case REPAIR_UNMAPPABLE:
      return repair_format(repair_text(RT_UNMAPPABLE, language), m.line,
                    static_cast<unsigned long>(m.code_point), run.code_page);
    case REPAIR_BROKEN_ENCODING: return repair_format(repair_text(RT_BROKEN_ENCODING, language), m.line);
    case REPAIR_QUOTED_FIELD: return repair_format(repair_text(RT_QUOTED_FIELD, language), m.line);
    case REPAIR_COMMA_IN_FIELD: return repair_format(repair_text(RT_COMMA_IN_FIELD, language), m.line);
  }
  return repair_text(RT_AMBIGUOUS, language);
}

std::string repair_run_problem(const repair_run &run, text_language language) {
  const char *out = nullptr;
  std::string out_text = shown(run.out);
  out = out_text.c_str();
  switch (run.state) {
    case REPAIR_RUN_INSIDE_FOLDER:
      return repair_format(repair_text(RT_INSIDE_FOLDER, language), out, shown(run.folder).c_str());
    case REPAIR_RUN_OUT_IS_FILE: return repair_format(repair_text(RT_OUT_IS_FILE, language), out);
    case REPAIR_RUN_OUT_NOT_MADE:
      if (run.error == ERROR_ACCESS_DENIED) return repair_format(repair_text(RT_OUT_DENIED, language), out);
      if (run.error == ERROR_PATH_NOT_FOUND)
        return repair_format(repair_text(RT_OUT_NO_PARENT, language), out);
      return repair_format(repair_text(RT_OUT_NOT_MADE, language), out,
                    static_cast<unsigned long>(run.error));
    case REPAIR_RUN_OUT_TOO_LONG: return repair_format(repair_text(RT_OUT_TOO_LONG, language), out);
  }
  return "";
}

std::string format_repair_run(const repair_run &run, text_language language) {
  if (run.state != REPAIR_RUN_DONE) return repair_run_problem(run, language) + "\n";
  std::string out = repair_format(repair_text(RT_HEAD, language), shown(run.folder).c_str(),
                           shown(run.out).c_str()) +
                    "\n\n";
  int not_mended = 0;
  for (const repair_file &f : run.files) {
    out += shown(f.name) + "\n";
    for (const std::string &change : repair_change_lines(f, run.code_page, language))
      out += "  " + change + "\n";
    const std::string outcome = repair_outcome_text(f, run, language);
    if (!outcome.empty()) out += "  " + outcome + "\n";
    if (f.state == REPAIR_FILE_KEPT || f.state == REPAIR_FILE_NOT_KEPT)
      out += "  " + repair_format(repair_text(RT_LEGS, language), f.mend.legs_before, f.legs_read_back) +
             "\n";
    else
      out += "  " + repair_format(repair_text(RT_LEGS_NONE, language), f.mend.legs_before) + "\n";
    if (f.state == REPAIR_FILE_KEPT)
      out += "  " + repair_format(repair_text(RT_KEPT, language), copy_path(run, f).c_str()) + "\n";
    else if (f.mend.legs_before == 0)
      ++not_mended;
  }
  const int kept = repair_kept(run);
  if (run.files.empty()) {
    out += repair_text(RT_ALL_GOOD, language);
    return out + "\n";
  }
  out += "\n";
  if (kept > 0)
    out += repair_format(repair_text(RT_WRITTEN, language), kept, shown(run.out).c_str()) + "\n";
  out += repair_format(repair_text(RT_NOT_MENDED, language), not_mended) + "\n";
  out += repair_format(repair_text(RT_ALREADY_GOOD, language), run.already_good) + "\n\n";
  if (kept > 0)
    out += repair_format(repair_text(RT_NEXT_STEP, language), shown(run.out).c_str(),
                  shown(run.folder).c_str());
  else
    out += repair_text(RT_NOTHING_WRITTEN, language);
  return out + "\n";
}

void repair_page_section(const repair_run &run, text_language language, report_repairs *section) {
  section->heading = repair_text(RT_PAGE_HEADING, language);
  section->intro = repair_format(repair_text(RT_PAGE_INTRO, language), shown(run.out).c_str());
  section->file_head = repair_text(RT_PAGE_FILE, language);
  section->changes_head = repair_text(RT_PAGE_CHANGES, language);
  section->legs_head = repair_text(RT_PAGE_LEGS, language);
  section->rows.clear();
  for (const repair_file &f : run.files)
    if (f.state == REPAIR_FILE_KEPT)
      section->rows.push_back(report_repair_row{shown(f.name),
                                                repair_change_lines(f, run.code_page, language),
                                                f.mend.legs_before, f.legs_read_back});
}
