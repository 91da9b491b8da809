#include "tools/folder_check/reason_hints.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "tools/folder_check/check_texts.h"

namespace {
// The file's lines without their line ends (CR LF, LF or CR), up to the first NUL.
std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool blanks_only(const std::string &line) {
  return !line.empty() &&
         std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::vector<std::string> fields_of(const std::string &line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return fields;
}

bool quoted(const std::string &field) {
  return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

// The first line (1-based) from first_line on for which test holds; 0 when none.
template <typename Test>
int first_line_where(const std::vector<std::string> &lines, int first_line, Test test) {
  for (size_t i = static_cast<size_t>(first_line > 0 ? first_line - 1 : 0); i < lines.size(); ++i)
    if (test(lines[i])) return static_cast<int>(i) + 1;
  return 0;
}
}  // namespace

std::string reason_hint(const std::string &text, const match_report &t) {
  const std::vector<std::string> lines = split_lines(text);
  if (t.stop == MATCH_STOP_NO_BLANK_LINE) {
    // Lines that end in LF or CR alone have a reason of their own.
    if (t.line_ends == MATCH_ENDS_LF || t.line_ends == MATCH_ENDS_CR) return std::string();
    const int line = first_line_where(lines, 2, blanks_only);
    return line ? check_textf(IDS_H_BLANKS_ONLY, line) : std::string();
  }
  const int body = t.body_line > 0 ? t.body_line : 1;
  if (t.round_lines == 0) {
    // A spreadsheet's export: every field of the line in double quotes.
    const int line = first_line_where(lines, body, [](const std::string &l) {
      std::vector<std::string> fields = fields_of(l);
      return fields.size() >= 2 && std::all_of(fields.begin(), fields.end(), quoted);
    });
    return line ? check_textf(IDS_H_ALL_QUOTED, line) : std::string();
  }
  if (t.leg_end_lines == 0) {
    const int line = first_line_where(lines, body, [](const std::string &l) {
      size_t first = l.find_first_not_of(" \t");
      return first != std::string::npos && first > 0 && (l[first] == 'D' || l[first] == 'd');
    });
    return line ? check_textf(IDS_H_SPACE_BEFORE_D, line) : std::string();
  }
  if (t.marks == 0) {
    const int line = first_line_where(lines, body, [](const std::string &l) {
      const std::vector<std::string> fields = fields_of(l);
      return std::any_of(fields.begin(), fields.end(), [](const std::string &f) {
        return f.size() >= 2 && f[0] == '-' && f.find_first_not_of('0', 1) == std::string::npos;
      });
    });
    return line ? check_textf(IDS_H_MINUS_ZERO, line) : std::string();
  }
  return std::string();
}

std::string read_file_head(const std::string &path, size_t limit) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes(limit, '\0');
  DWORD got = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(limit), &got, nullptr)) got = 0;
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
}
