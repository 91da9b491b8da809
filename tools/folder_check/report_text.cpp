#include "tools/folder_check/report_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "tools/folder_check/check_texts.h"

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
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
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

// Spaces up to width columns, then text.
std::string pad_left_to_width(const std::string &text, int width, unsigned code_page) {
  int have = display_width(text, code_page);
  return have >= width ? text : std::string(static_cast<size_t>(width - have), ' ') + text;
}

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
  }
  for (const folder_skip &s : report.skipped)
    out += "  " + pad_to_width(s.name, name_width, cp) + " " +
           check_textf(IDS_ENTRY_NOT_READ, s.reason.c_str()) + "\n";
  if (report.files.empty()) return out + folder_problem(report) + "\n";
  const int files = static_cast<int>(report.files.size());
  const unsigned totals = files == 1 ? (report.legs == 1 ? IDS_TOTALS_1_1 : IDS_TOTALS_1_N)
                                     : (report.legs == 1 ? IDS_TOTALS_N_1 : IDS_TOTALS_N_N);
  out += check_textf(totals, files, with_legs, report.legs);
  if (report.players.empty()) return out;

  const std::string player_head = check_text(IDS_HEAD_PLAYER);
  const std::string start_head = check_text(IDS_HEAD_START);
  const std::string legs_head = check_text(IDS_HEAD_LEGS);
  const std::string average_head = check_text(IDS_HEAD_AVERAGE);
  int player_width = display_width(player_head, cp);
  for (const folder_player &p : report.players)
    player_width = std::max(player_width, display_width(shown_name(p.name), cp));
  const int start_width = std::max(6, display_width(start_head, cp));
  const int legs_width = std::max(5, display_width(legs_head, cp));
  const int average_width = std::max(15, display_width(average_head, cp));
  out += "\n  " + pad_to_width(player_head, player_width, cp) + " " +
         pad_left_to_width(start_head, start_width, cp) + " " +
         pad_left_to_width(legs_head, legs_width, cp) + " " +
         pad_left_to_width(average_head, average_width, cp) + "\n";
  for (const folder_player &p : report.players) {
    double average = p.visits ? static_cast<double>(p.points) / p.visits : 0.0;
    appendf(&out, "  %s %*d %*d %*.2f", pad_to_width(shown_name(p.name), player_width, cp).c_str(),
            start_width, static_cast<int>(p.start_score), legs_width, p.legs, average_width,
            average);
    if (p.not_adding)
      out += "   " + check_textf(p.not_adding == 1 ? IDS_NOT_ADDING_ONE : IDS_NOT_ADDING_MANY,
                                 p.not_adding, static_cast<int>(p.start_score));
    out += "\n";
  }
  return out;
}

std::string format_folder_list(const folder_report &report) {
  std::string out;
  for (const folder_file &f : report.files) appendf(&out, "%d\t%s\n", f.legs, f.name.c_str());
  return out;
}

void write_text(int stream, const std::string &text) {
  HANDLE out = GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (out == INVALID_HANDLE_VALUE || out == nullptr || text.empty()) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(out, &mode) && GetConsoleOutputCP() != GetACP()) {
    std::wstring wide = to_utf16(text, CP_ACP);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
