#include "tools/folder_check/report_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/folder_check/check_texts.h"
#include "tools/folder_check/report_input.h"
#include "tools/report/leg_figures.h"
#include "tools/report/report_file.h"
#include "tools/report/report_model.h"

namespace {
void appendf(std::string *out, const char *fmt, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  *out += buffer;
}


std::wstring to_utf16(const std::string &text, unsigned code_page) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring(text.begin(), text.end());
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// Columns of one character (a code point), by the East Asian width of the scripts a match
// file's names are written in.
int char_width(unsigned long c) {
  if (c == 0) return 0;
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0x3099 ||
      c == 0x309A || (c >= 0xFE00 && c <= 0xFE0F))
    return 0;  // combining marks, zero-width spaces, variation selectors
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
      (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD))
    return 2;
  return 1;
}

std::string shown_name(const std::string &name) {
  return name.empty() ? check_text(IDS_NO_NAME) : name;
}

// Spaces up to width columns, then text.
std::string pad_left_to_width(const std::string &text, int width, unsigned code_page);

// A record's name as the file spells it, in the ANSI code page.
std::string record_name(const match_record &r) { return std::string(r.name, strnlen(r.name, sizeof r.name)); }

// Every player and start score, grouped and figured as the page and the JSON have them (the
// folder report's model): names that differ only in case are one player, as in ghost play.
void append_players(std::string *out, const folder_report &report) {
  if (report.records.empty()) return;
  const unsigned cp = report.code_page;
  report_input input;
  folder_report_input(report, &input);
  report_model model;
  build_report_model(input, &model);
  const std::string player_head = check_text(IDS_HEAD_PLAYER);
  const std::string start_head = check_text(IDS_HEAD_START);
  const std::string legs_head = check_text(IDS_HEAD_LEGS);
  const std::string mean_head = check_text(IDS_HEAD_MEAN);
  const std::string pooled_head = check_text(IDS_HEAD_POOLED);

  std::vector<std::string> names(model.players.size());  // as first read, in ANSI
  std::transform(model.players.begin(), model.players.end(), names.begin(),
                 [&report](const report_player &p) {
                   return shown_name(record_name(report.records[static_cast<size_t>(p.legs[0])].record));
                 });
  int player_width = display_width(player_head, cp);
  for (const std::string &n : names) player_width = std::max(player_width, display_width(n, cp));
  // Each figure's column is one wider than its heading, and as wide as the figures need.
  const int start_width = std::max(6, display_width(start_head, cp));
  const int legs_width = std::max(5, display_width(legs_head, cp));
  const int mean_width = display_width(mean_head, cp) + 1;
  const int pooled_width = display_width(pooled_head, cp) + 1;
  *out += "\n  " + pad_to_width(player_head, player_width, cp) + " " +
          pad_left_to_width(start_head, start_width, cp) + " " +
          pad_left_to_width(legs_head, legs_width, cp) + " " +
          pad_left_to_width(mean_head, mean_width, cp) + " " +
          pad_left_to_width(pooled_head, pooled_width, cp) + "\n";
  for (size_t i = 0; i < model.players.size(); ++i) {
    for (const report_start &s : model.players[i].starts) {
      const player_figures &f = s.figures;
      std::string mean;
      std::string pooled;
      append_leg_mean(&mean, f.average_exact, 2);
      append_average(&pooled, f.points_total, f.visits_total, 2);
      appendf(out, "  %s %*d %*d %*s %*s", pad_to_width(names[i], player_width, cp).c_str(),
              start_width, static_cast<int>(s.start_score), legs_width, f.legs, mean_width,
              mean.c_str(), pooled_width, pooled.c_str());
      if (f.not_adding)
        *out += "   " + check_textf(f.not_adding == 1 ? IDS_NOT_ADDING_ONE : IDS_NOT_ADDING_MANY,
                                    f.not_adding, static_cast<int>(s.start_score));
      *out += "\n";
    }
  }
  *out += check_textf(IDS_AVERAGES_NOTE, mean_head.c_str(), pooled_head.c_str());
  for (const report_player &p : model.players) {
    if (p.spelling_legs.size() < 2) continue;
    std::string spellings;
    for (size_t k = 0; k < p.spelling_legs.size(); ++k) {
      if (k) spellings += ", ";
      spellings += shown_name(record_name(report.records[static_cast<size_t>(p.spelling_legs[k])].record));
    }
    *out += "  " + spellings + check_text(IDS_ONE_PLAYER_SPELLINGS) + "\n";
  }
}
}  // namespace

int display_width(const std::string &text, unsigned code_page) {
  std::wstring wide = to_utf16(text, code_page);
  int width = 0;
  for (size_t i = 0; i < wide.size(); ++i) {
    unsigned long c = static_cast<unsigned short>(wide[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
      unsigned long low = static_cast<unsigned short>(wide[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    width += char_width(c);
  }
  return width;
}

std::string pad_to_width(const std::string &text, int width, unsigned code_page) {
  int have = display_width(text, code_page);
  return have >= width ? text : text + std::string(static_cast<size_t>(width - have), ' ');
}

namespace {
std::string pad_left_to_width(const std::string &text, int width, unsigned code_page) {
  int have = display_width(text, code_page);
  return have >= width ? text : std::string(static_cast<size_t>(width - have), ' ') + text;
}
}  // namespace

std::string format_folder_report(const folder_report &report) {
  const unsigned cp = report.code_page;
  std::string out = check_textf(IDS_REPORT_HEAD, report.folder.c_str());
  int name_width = 20;
  for (const folder_file &f : report.files) name_width = std::max(name_width, display_width(f.name, cp));
  for (const folder_skip &s : report.skipped) name_width = std::max(name_width, display_width(s.name, cp));

  int with_legs = 0;
  for (const folder_file &f : report.files) {
    std::string name = pad_to_width(f.name, name_width, cp);
    if (f.legs > 0) {
      ++with_legs;
      out += "  " + name + " " +
             check_textf(f.legs == 1 ? IDS_FILE_LEGS_ONE : IDS_FILE_LEGS_MANY, f.legs) + "\n";
    } else {
      out += "  " + name + " " + check_textf(IDS_FILE_NO_LEGS, f.reason.c_str()) + "\n";
    }
    for (const std::string &w : f.warnings) out += "      " + w + "\n";
    for (const std::string &w : f.not_throwable) out += "      " + w + "\n";
  }
  for (const folder_skip &s : report.skipped)
    out += "  " + pad_to_width(s.name, name_width, cp) + " " +
           check_textf(IDS_ENTRY_NOT_READ, s.reason.c_str()) + "\n";
  if (report.files.empty()) return out + folder_problem(report) + "\n";
  const int files = static_cast<int>(report.files.size());
  const unsigned totals = files == 1 ? (report.legs == 1 ? IDS_TOTALS_1_1 : IDS_TOTALS_1_N)
                                     : (report.legs == 1 ? IDS_TOTALS_N_1 : IDS_TOTALS_N_N);
  out += check_textf(totals, files, with_legs, report.legs);
  if (report.listing_broke_off) appendf(&out, "%s\n", listing_problem(report).c_str());
  append_players(&out, report);
  return out;
}

std::string format_folder_list(const folder_report &report) {
  std::string out;
  for (const folder_file &f : report.files) appendf(&out, "%d\t%s\n", f.legs, f.name.c_str());
  return out;
}

int32_t write_text(int stream, const std::string &text) {
  if (text.empty()) return 1;
  HANDLE out = GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  // GetStdHandle gives null for a process without that handle (cppcheck knows only its
  // failure value).
  // cppcheck-suppress knownConditionTrueFalse
  if (out == INVALID_HANDLE_VALUE || out == nullptr) return 0;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode) && GetConsoleOutputCP() != GetACP()) {
    std::wstring wide = to_utf16(text, CP_ACP);
    size_t at = 0;
    while (at < wide.size()) {
      DWORD written = 0;
      if (!WriteConsoleW(out, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written,
                         nullptr) ||
          written == 0)
        return 0;
      at += written;
    }
    return 1;
  }
  // A file or a pipe: the writer's own call table, every result checked, short writes resumed.
  const report_file_calls calls = report_get_file_calls();
  size_t at = 0;
  while (at < text.size()) {
    DWORD written = 0;
    if (!calls.write_file(out, text.data() + at, static_cast<DWORD>(text.size() - at), &written,
                          nullptr) ||
        written == 0)
      return 0;
    at += written;
  }
  return 1;
}
