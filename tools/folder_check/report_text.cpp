#include "tools/folder_check/report_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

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

const char *plural(long n) { return n == 1 ? "" : "s"; }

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

std::string shown_name(const std::string &name) { return name.empty() ? "(no name)" : name; }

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
  const char kMean[] = "Mean of legs";
  const char kPooled[] = "Points per visit";

  std::vector<std::string> names(model.players.size());  // as first read, in ANSI
  std::transform(model.players.begin(), model.players.end(), names.begin(),
                 [&report](const report_player &p) {
                   return shown_name(record_name(report.records[static_cast<size_t>(p.legs[0])].record));
                 });
  int player_width = display_width("Player", cp);
  for (const std::string &n : names) player_width = std::max(player_width, display_width(n, cp));
  appendf(out, "\n  %s %6s %5s %*s %*s\n", pad_to_width("Player", player_width, cp).c_str(), "Start",
          "Legs", static_cast<int>(sizeof kMean), kMean, static_cast<int>(sizeof kPooled),
          kPooled);
  for (size_t i = 0; i < model.players.size(); ++i) {
    for (const report_start &s : model.players[i].starts) {
      const player_figures &f = s.figures;
      std::string mean;
      std::string pooled;
      append_leg_mean(&mean, f.average_exact, 2);
      append_average(&pooled, f.points_total, f.visits_total, 2);
      appendf(out, "  %s %6d %5d %*s %*s", pad_to_width(names[i], player_width, cp).c_str(),
              static_cast<int>(s.start_score), f.legs, static_cast<int>(sizeof kMean),
              mean.c_str(), static_cast<int>(sizeof kPooled), pooled.c_str());
      if (f.not_adding)
        appendf(out, "   %d leg%s not adding up to %d", f.not_adding, plural(f.not_adding),
                static_cast<int>(s.start_score));
      *out += "\n";
    }
  }
  appendf(out, "  %s: each leg's 3-dart average, averaged over the legs (the ghost replays one "
          "leg at a time; the HTML and JSON reports' average). %s: all points over all visits.\n",
          kMean, kPooled);
  for (const report_player &p : model.players) {
    if (p.spelling_legs.size() < 2) continue;
    std::string spellings;
    for (size_t k = 0; k < p.spelling_legs.size(); ++k) {
      if (k) spellings += ", ";
      spellings += shown_name(record_name(report.records[static_cast<size_t>(p.spelling_legs[k])].record));
    }
    *out += "  " + spellings +
            ": one player for the ghost, which matches names without regard to case; the setup "
            "dialog lists them apart\n";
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

std::string format_folder_report(const folder_report &report) {
  const unsigned cp = report.code_page;
  std::string out;
  appendf(&out, "Folder check of %s\n", report.folder.c_str());
  int name_width = 20;
  for (const folder_file &f : report.files) name_width = std::max(name_width, display_width(f.name, cp));
  for (const folder_skip &s : report.skipped) name_width = std::max(name_width, display_width(s.name, cp));

  int with_legs = 0;
  for (const folder_file &f : report.files) {
    std::string name = pad_to_width(f.name, name_width, cp);
    if (f.legs > 0) {
      ++with_legs;
      appendf(&out, "  %s %4d won leg%s\n", name.c_str(), f.legs, plural(f.legs));
    } else {
      appendf(&out, "  %s    0 won legs: %s\n", name.c_str(), f.reason.c_str());
    }
    for (const std::string &w : f.warnings) appendf(&out, "      %s\n", w.c_str());
    for (const std::string &w : f.not_throwable) appendf(&out, "      %s\n", w.c_str());
  }
  for (const folder_skip &s : report.skipped)
    appendf(&out, "  %s not read: %s\n", pad_to_width(s.name, name_width, cp).c_str(),
            s.reason.c_str());
  if (report.files.empty()) {
    appendf(&out, "%s\n", folder_problem(report).c_str());
    return out;
  }
  appendf(&out, "%d file%s, %d with won legs, %d won leg%s in all\n",
          static_cast<int>(report.files.size()), plural(static_cast<long>(report.files.size())),
          with_legs, report.legs, plural(report.legs));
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
