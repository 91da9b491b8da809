#include "tools/folder_check/folder_report.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "records/folder_rules.h"
#include "records/record_library.h"
#include "tools/folder_check/check_texts.h"
#include "tools/folder_check/encoding_warning.h"
#include "tools/folder_check/reason_hints.h"
#include "tools/report/leg_checks.h"
#include "tools/report/report_texts.h"

namespace {
// How much of a file the hints behind a reason look at: the lines they name are near the top.
const size_t kHintBytes = 1 << 20;

// Characters a path may have in the plug-in's path buffers: all but the ending NUL.
const int kPathCharacters = MATCH_PATH_SIZE - 1;
// Bytes a name keeps: the record's name field less its ending NUL.
const int kNameBytes = MATCH_NAME_SIZE - 1;

struct listing_state {
  folder_report *report;
  plugin_context *ctx;
};

void on_entry(void *user, const match_folder_entry *entry) {
  listing_state *state = static_cast<listing_state *>(user);
  folder_report *report = state->report;
  ++report->listed_entries;
  report->last_listed = entry->name;
  if (entry->kind == MATCH_ENTRY_DIRECTORY || entry->kind == MATCH_ENTRY_NOT_CSV) {
    folder_skip skip;
    skip.name = entry->name;
    skip.short_name = entry->short_name;
    if (entry->kind == MATCH_ENTRY_DIRECTORY)
      skip.reason = check_text(IDS_R_SKIP_FOLDER);
    else if (entry->short_name[0])
      skip.reason = check_textf(IDS_R_SKIP_SHORT, entry->short_name);
    else
      skip.reason = check_text(IDS_R_SKIP_NOT_CSV);
    report->skipped.push_back(skip);
    return;
  }
  folder_file file;
  file.name = entry->name;
  file.short_name = entry->short_name;
  file.path_length = entry->path_length;
  file.path_too_long = entry->kind == MATCH_ENTRY_PATH_TOO_LONG;
  file.read_result = 0;
  std::memset(&file.read, 0, sizeof file.read);
  file.first_record = state->ctx->record_count;
  if (!file.path_too_long)
    file.read_result = read_match_file_report(entry->path, state->ctx, &file.read);
  file.legs = state->ctx->record_count - file.first_record;
  report->files.push_back(file);
}

std::string encoding_name(int32_t encoding) {
  switch (encoding) {
    case MATCH_ENCODING_UTF16LE: return check_text(IDS_R_ENC_UTF16LE);
    case MATCH_ENCODING_UTF16BE: return check_text(IDS_R_ENC_UTF16BE);
    case MATCH_ENCODING_UTF32LE: return check_text(IDS_R_ENC_UTF32LE);
    case MATCH_ENCODING_UTF32BE: return check_text(IDS_R_ENC_UTF32BE);
  }
  return check_text(IDS_R_ENC_WIDE);
}

std::string open_failure(const folder_file &file, unsigned code_page) {
  if (match_name_lost_characters(file.name.c_str()))
    return check_textf(IDS_R_NAME_LOST, code_page);
  switch (file.read.error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return check_text(IDS_R_SHARING);
    case ERROR_ACCESS_DENIED: return check_text(IDS_R_DENIED);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return check_text(IDS_R_GONE);
    case ERROR_FILENAME_EXCED_RANGE: return check_text(IDS_R_PATH_LONG);
  }
  return check_textf(IDS_R_OPEN_FAILED, static_cast<unsigned long>(file.read.error));
}

// Why a listed file yields no record. The order follows the reader: reading, then the header
// and its empty line, then the body.
std::string text_reason(const match_file_report &read) {
  const match_report &t = read.text;
  if (read.got == 0) return check_text(IDS_R_EMPTY);
  if (t.encoding != MATCH_ENCODING_BYTES)
    return check_textf(IDS_R_WIDE, encoding_name(t.encoding).c_str());
  if (t.stop == MATCH_STOP_NUL_IN_HEADER)
    return check_textf(IDS_R_NUL_HEADER, t.nul_line);
  if (t.stop == MATCH_STOP_NO_BLANK_LINE) {
    if (t.line_ends == MATCH_ENDS_LF)
      return check_text(IDS_R_LF);
    if (t.line_ends == MATCH_ENDS_CR)
      return check_text(IDS_R_CR);
    return check_text(IDS_R_NO_BLANK);
  }
  if (t.body_lines == 0)
    return t.stop == MATCH_STOP_NUL_IN_BODY
               ? check_textf(IDS_R_NUL_FIRST_BODY, t.nul_line)
               : check_text(IDS_R_NOTHING_AFTER);
  if (t.stop == MATCH_STOP_NUL_IN_BODY && t.text_after_nul)
    return check_textf(IDS_R_NUL_EARLY, t.nul_line);
  if (t.marks == 0) {
    if (t.semicolon_lines)
      return check_textf(IDS_R_SEMICOLON, t.first_semicolon_line);
    if (t.tab_lines)
      return check_textf(IDS_R_TAB, t.first_tab_line);
    if (t.spaced_fields)
      return check_textf(IDS_R_SPACED, t.first_spaced_line);
  }
  if (t.round_lines == 0) return check_text(IDS_R_NO_ROUNDS);
  if (t.leg_end_lines == 0)
    return t.lower_d_lines
               ? check_textf(IDS_R_LOWER_D, t.first_lower_d_line)
               : check_text(IDS_R_NO_LEG_END);
  if (t.marks == 0) {
    if (t.marks_out_of_range) {
      if (t.first_marked_out_of_range_round > MATCH_ROUNDS)
        return check_textf(IDS_R_MARK_ROUND_ABOVE, t.first_marked_out_of_range_round,
                           t.first_marked_out_of_range_line, static_cast<int>(MATCH_ROUNDS));
      return check_textf(IDS_R_MARK_ROUND_TOO_LARGE, t.first_marked_out_of_range_line,
                         static_cast<int>(MATCH_ROUNDS));
    }
    return check_text(IDS_R_NO_MARK);
  }
  if (t.marked_legs_closed == 0) return check_text(IDS_R_NOT_CLOSED);
  if (read.legs_lost)
    return check_textf(read.legs_lost == 1 ? IDS_R_NO_MEMORY_KEEP_ONE : IDS_R_NO_MEMORY_KEEP_MANY,
                       read.legs_lost);
  return check_text(IDS_R_NO_WON);
}

}  // namespace

std::string file_reason(const folder_file &file, unsigned code_page) {
  if (file.legs > 0) return "";
  if (file.path_too_long)
    return check_textf(IDS_R_PATH_TOO_LONG, static_cast<unsigned long>(file.path_length),
                       kPathCharacters, static_cast<int>(MATCH_PATH_SIZE));
  switch (file.read.stage) {
    case MATCH_FILE_OPEN_FAILED: return open_failure(file, code_page);
    case MATCH_FILE_SIZE_FAILED:
      return check_textf(IDS_R_SIZE, static_cast<unsigned long>(file.read.error));
    case MATCH_FILE_NO_MEMORY:
      return check_textf(IDS_R_NO_MEMORY_TEXT, static_cast<unsigned long>(file.read.size));
    case MATCH_FILE_READ_FAILED:
      return check_textf(IDS_R_READ_FAILED, static_cast<unsigned long>(file.read.error));
  }
  return text_reason(file.read);
}

std::vector<std::string> file_warnings(const folder_file &file) {
  std::vector<std::string> out;
  if (file.legs == 0 || file.read.stage != MATCH_FILE_READ) return out;
  const match_report &t = file.read.text;
  if (!t.first_line_has_comma) {
    out.push_back(
        check_textf(file.legs == 1 ? IDS_W_NO_COMMA_ONE : IDS_W_NO_COMMA_MANY, file.legs));
  } else {
    for (int p = 0; p < 2; ++p) {
      const int legs = t.column_legs[p];
      if (!t.name_empty[p] || legs == 0) continue;
      out.push_back(check_textf(legs == 1 ? IDS_W_NAME_EMPTY_ONE : IDS_W_NAME_EMPTY_MANY, p + 1,
                                t.name_quoted[p] ? check_text(IDS_W_NAME_QUOTED).c_str() : "",
                                legs));
    }
  }
  for (int p = 0; p < 2; ++p)
    if (t.name_cut[p] && t.column_legs[p] > 0)
      out.push_back(check_textf(IDS_W_NAME_CUT, p + 1, kNameBytes, kNameBytes));
  if (t.legs_without_start_score)
    out.push_back(check_textf(
        t.legs_without_start_score == 1 ? IDS_W_NO_START_ONE : IDS_W_NO_START_MANY,
        t.first_leg_without_start_score_line, t.legs_without_start_score));
  if (t.rounds_out_of_range) {
    std::string more = t.rounds_out_of_range > 1
                           ? check_textf(IDS_W_SUCH_LINES, t.rounds_out_of_range)
                           : std::string();
    if (t.first_out_of_range_round > MATCH_ROUNDS)
      out.push_back(check_textf(IDS_W_ROUND_ABOVE, t.first_out_of_range_line,
                                t.first_out_of_range_round, static_cast<int>(MATCH_ROUNDS),
                                more.c_str()));
    else
      out.push_back(check_textf(IDS_W_ROUND_TOO_LARGE, t.first_out_of_range_line, more.c_str()));
  }
  if (t.wrapped_scores)
    out.push_back(check_textf(
        IDS_W_WRAPPED, t.first_wrapped_line, static_cast<int>(INT16_MIN),
        static_cast<int>(INT16_MAX),
        t.wrapped_scores > 1 ? check_textf(IDS_W_SUCH_SCORES, t.wrapped_scores).c_str() : ""));
  if (t.lower_d_lines)
    out.push_back(check_textf(IDS_W_LOWER_D, t.first_lower_d_line));
  if (t.stop == MATCH_STOP_NUL_IN_BODY && t.text_after_nul)
    out.push_back(check_textf(IDS_W_NUL_BODY, t.nul_line));
  else if (t.marked_leg_open)
    out.push_back(check_text(IDS_W_OPEN_LEG));
  if (file.read.legs_lost)
    out.push_back(check_textf(
        file.read.legs_lost == 1 ? IDS_W_NO_MEMORY_MORE_ONE : IDS_W_NO_MEMORY_MORE_MANY,
        file.read.legs_lost));
  return out;
}

void build_folder_report(const char *folder, folder_report *report) {
  report->folder = folder ? folder : "";
  report->state = FOLDER_LISTED;
  report->error = 0;
  report->code_page = GetACP();
  report->files.clear();
  report->skipped.clear();
  report->records.clear();
  report->legs = 0;
  report->listing_broke_off = false;
  report->listing_error = 0;
  report->listed_entries = 0;
  report->last_listed.clear();

  plugin_context ctx;
  std::memset(&ctx, 0, sizeof ctx);
  listing_state state = {report, &ctx};
  uint32_t error = 0;
  int32_t listing = list_match_folder(folder, on_entry, &state, &error);
  if (listing == MATCH_LISTING_TOO_LONG) {
    report->state = FOLDER_TOO_LONG;
  } else if (listing == MATCH_LISTING_BROKE_OFF) {
    report->listing_broke_off = true;
    report->listing_error = error;
  } else if (listing != MATCH_LISTING_STARTED) {
    uint32_t probe_error = 0;
    switch (probe_match_folder(folder, &probe_error)) {
      case MATCH_FOLDER_MISSING:
        report->state = FOLDER_NOT_FOUND;
        report->error = probe_error;
        break;
      case MATCH_FOLDER_IS_FILE: report->state = FOLDER_IS_FILE; break;
      default:
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
          report->state = FOLDER_NO_CSV;
        } else {
          report->state = FOLDER_UNLISTABLE;
          report->error = error;
        }
    }
  }
  trim_record_library(&ctx);

  for (size_t f = 0; f < report->files.size(); ++f) {
    folder_file &file = report->files[f];
    for (int i = 0; i < file.legs; ++i) {
      folder_leg leg;
      leg.file = static_cast<int>(f);
      leg.leg_in_file = i + 1;
      leg.record = ctx.records[file.first_record + i];
      compute_leg_figures(leg.record, &leg.figures);
      report->records.push_back(leg);
    }
    file.reason = file_reason(file, report->code_page);
    if (file.legs == 0 && file.read.stage == MATCH_FILE_READ && file.read.got > 0) {
      const std::string at = report->folder.empty() || report->folder.back() == '\\'
                                 ? report->folder
                                 : report->folder + "\\";
      const std::string hint =
          reason_hint(read_file_head(at + file.name, kHintBytes), file.read.text);
      if (!hint.empty()) file.reason += check_textf(IDS_H_JOIN, hint.c_str());
    }
    file.warnings = file_warnings(file);
    std::vector<std::string> names;
    for (int i = 0; i < file.legs; ++i) {
      const match_record &r = ctx.records[file.first_record + i];
      names.push_back(std::string(r.name, strnlen(r.name, sizeof r.name)));
    }
    for (const std::string &w : utf8_name_warnings(names)) file.warnings.push_back(w);
    // Legs that cannot have been thrown as recorded: kept and counted, as the ghost replays them.
    for (int i = 0; i < file.legs; ++i) {
      const match_record &r = ctx.records[file.first_record + i];
      leg_problem problem;
      check_leg(r, &problem);
      const std::string name(r.name, strnlen(r.name, sizeof r.name));
      if (problem.kind != LEG_THROWABLE)
        file.not_throwable.push_back(
            check_textf(IDS_LEG_NOT_THROWABLE, i + 1,
                        name.empty() ? check_text(IDS_NO_NAME).c_str() : name.c_str(),
                        leg_problem_text(problem, check_language()).c_str()));
    }
  }
  report->legs = ctx.record_count;
  clear_record_library(&ctx);
}

int folder_report_exit_code(const folder_report &report) {
  if (report.state != FOLDER_LISTED && report.state != FOLDER_NO_CSV) return 2;
  if (report.listing_broke_off) return 2;
  return report.legs > 0 ? 0 : 1;
}

std::string folder_problem(const folder_report &report) {
  const char *folder = report.folder.c_str();
  switch (report.state) {
    case FOLDER_NOT_FOUND:
      if (report.error == ERROR_ACCESS_DENIED) return check_textf(IDS_FOLDER_DENIED, folder);
      return check_textf(IDS_FOLDER_MISSING, folder);
    case FOLDER_IS_FILE: return check_textf(IDS_FOLDER_IS_FILE, folder);
    case FOLDER_TOO_LONG:
      return check_textf(IDS_FOLDER_TOO_LONG, MATCH_PATTERN_TAIL, kPathCharacters,
                         static_cast<int>(MATCH_PATH_SIZE), folder);
    case FOLDER_UNLISTABLE:
      if (report.error == ERROR_ACCESS_DENIED)
        return check_textf(IDS_FOLDER_UNLISTABLE_DENIED, folder);
      return check_textf(IDS_FOLDER_UNLISTABLE, folder, static_cast<unsigned long>(report.error));
    case FOLDER_NO_CSV: return check_textf(IDS_FOLDER_NO_CSV, folder);
  }
  if (report.files.empty()) return check_textf(IDS_FOLDER_NO_CSV, folder);
  return "";
}

std::string listing_problem(const folder_report &report) {
  if (!report.listing_broke_off) return "";
  std::string where =
      report.listed_entries == 0
          ? check_text(IDS_LISTING_BEFORE_FIRST)
          : check_textf(report.listed_entries == 1 ? IDS_LISTING_AFTER_ONE : IDS_LISTING_AFTER_MANY,
                        report.listed_entries, report.last_listed.c_str());
  return check_textf(IDS_LISTING_BROKE_OFF, report.folder.c_str(), where.c_str(),
                     static_cast<unsigned long>(report.listing_error));
}
