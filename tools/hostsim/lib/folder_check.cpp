/*
 * Checks a folder of match files with the plug-in's own reader and explains the files that give no
 * won leg. check_folder reads each .csv file into a fresh context, adds its records to per-player
 * totals and, when there are none, loads the raw bytes so that check_reason can look for the
 * cause. check_format then turns the finished report into text. The reader decides what counts as
 * a won leg; the byte inspection here only words a reason and never changes a count.
 */
#include "tools/hostsim/lib/folder_check.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/hostsim/lib/text_out.h"

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A score field is marked when it begins with "(" or when the value it stores (the low 16 bits
// of the number, as a signed value) is negative.
bool field_is_marked(const std::string &field) {
  // An empty field carries no mark, and the test also protects the look at field[0] below.
  if (field.empty()) return false;
  if (field[0] == '(') return true;
  if (field[0] != '-' && !is_digit(field[0])) return false;
  size_t i = 0;
  bool negative = false;
  if (field[i] == '-' || field[i] == '+') negative = field[i++] == '-';
  // Unsigned arithmetic wraps, so the low 16 bits stay right however many digits follow. 40000 is
  // stored as 40000 - 65536 = -25536 and counts as marked, while -65536 is stored as 0 and does
  // not.
  uint32_t value = 0;
  while (i < field.size() && is_digit(field[i])) value = value * 10u + static_cast<uint32_t>(field[i++] - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(value & 0xFFFFu) < 0;
}

std::vector<std::string> split_fields(const std::string &line) {
  // Starts with one empty field, so an empty line gives one field, and two commas in a row give an
  // empty field that keeps the later ones in their places.
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',') out.emplace_back();
    else out.back() += c;
  }
  for (std::string &f : out) {
    // A NUL ends its own field only, as it would end a C string; the fields after it stay.
    size_t nul = f.find('\0');
    if (nul != std::string::npos) f.resize(nul);
  }
  return out;
}

bool read_bytes(const std::string &path, std::string *text) {
  // Binary mode keeps CR and LF as they stand in the file, which check_reason needs for its search
  // for CR LF CR LF.
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  text->clear();
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  std::fclose(f);
  return true;
}

}  // namespace

std::string check_reason(const std::string &t, int32_t read_result) {
  // The tests run in the order in which the text is laid out, header first and then body, and the
  // first one that applies gives the reason.
  if (t.empty()) return "the file is empty";
  const size_t npos = std::string::npos;
  size_t blank = t.find("\r\n\r\n");
  size_t nul = t.find('\0');
  if (nul != npos && (blank == npos || nul < blank))
    return "a NUL byte stands in the header, before the empty line that ends it";
  if (blank == npos) {
    if (t.find('\r') == npos && t.find('\n') != npos)
      return "the lines end in LF alone; the empty line after the header must be CR LF CR LF";
    return "no empty line (CR LF CR LF) after the header";
  }
  if (read_result == 0) return "the file could not be read";

  // Skips the four bytes of CR LF CR LF; the body starts here.
  size_t pos = blank + 4;
  int round_lines = 0, leg_ends = 0, lower_d = 0, marks = 0, closed_marked = 0;
  bool mark_open = false, nul_cut = false, any_line = false;
  while (pos < t.size()) {
    char c = t[pos];
    if (c == '\0') {
      // Trailing NULs and line ends are mere padding. The body counts as cut only when something
      // else follows. The length 3 is needed because the set itself begins with a NUL, which would
      // otherwise end the string.
      nul_cut = t.find_first_not_of(std::string("\0\r\n", 3), pos) != npos;
      break;
    }
    any_line = true;
    size_t end = t.find_first_of("\r\n", pos);
    if (end == npos) end = t.size();
    std::string line = t.substr(pos, end - pos);
    if (is_digit(c)) {
      ++round_lines;
      std::vector<std::string> f = split_fields(line);
      // Fields 1 and 3, counted from 0, hold the two scores. In "5,60,441,(20)" field 3 carries
      // the mark. The size tests let short lines pass as unmarked.
      bool marked = (f.size() > 1 && field_is_marked(f[1])) || (f.size() > 3 && field_is_marked(f[3]));
      if (marked) {
        ++marks;
        mark_open = true;
      }
    } else if (c == 'D') {
      ++leg_ends;
      // A mark counts for the leg it stands in and is dropped at the leg end. Two marked rounds
      // before one D add 2 to marks but only 1 to closed_marked.
      if (mark_open) ++closed_marked;
      mark_open = false;
    } else if (c == 'd') {
      ++lower_d;
    }
    pos = end;
    while (pos < t.size() && (t[pos] == '\r' || t[pos] == '\n')) ++pos;
  }
  if (!any_line) return nul_cut ? "a NUL byte ends the body at its first line" : "nothing follows the empty line after the header";
  // Comes before the tests on the counters, since these cover only the lines ahead of the NUL.
  if (nul_cut) return "a NUL byte at the start of a line ends the body early; nothing after it is read";
  if (round_lines == 0) return "no round lines (lines that begin with a round number)";
  if (leg_ends == 0)
    return lower_d ? "no leg-end line: the legs end with a lower-case d, the reader needs a capital D"
                   : "no leg-end line (a line that begins with D), so no leg is ever closed";
  if (marks == 0)
    return "no marked score: no round holds a checkout in parentheses or with a minus sign, so no "
           "leg has a winner";
  // Reached when marks exist but each stands after the last D line, for instance in a file that
  // breaks off during its final leg.
  if (closed_marked == 0) return "no leg-end line follows a leg with a marked score";
  // The text passed every test above, so nothing more exact can be said than what the reader
  // found.
  return "no won leg";
}

// Adds up rounds until the first negative one, which is included with its sign turned: 180, 180,
// -141 gives 3 visits and 501 points. Rounds behind the mark are ignored.
void check_record_figures(const match_record &r, int *visits, long *points) {
  *visits = 0;
  *points = 0;
  for (int k = 0; k < MATCH_ROUNDS; ++k) {
    if (r.rounds[k] < 0) {
      *visits = k + 1;
      *points -= r.rounds[k];
      return;
    }
    *points += r.rounds[k];
  }
  // No marked score: count up to the last round that scored.
  *points = 0;
  // Zeros between scoring rounds count as visits, trailing ones do not: 100, 0, 60, 0, 0 gives 3
  // visits and 160 points.
  for (int k = 0; k < MATCH_ROUNDS; ++k)
    if (r.rounds[k] != 0) *visits = k + 1;
  for (int k = 0; k < *visits; ++k) *points += r.rounds[k];
}

void check_folder(const char *folder, const match_reader &reader, check_report *report) {
  report->files.clear();
  report->players.clear();
  report->legs = 0;
  report->listed = false;
  std::string pattern = std::string(folder) + "\\*.csv";
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern.c_str(), &found);
  // FindFirstFileA fails alike for a missing folder and for one without a .csv file, so listed
  // stays false for both.
  if (find == INVALID_HANDLE_VALUE) return;
  report->listed = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    check_file cf;
    cf.file = found.cFileName;
    std::string path = std::string(folder) + "\\" + found.cFileName;
    plugin_context ctx;
    // Each file gets its own zeroed context, so no record of the previous file can be counted
    // again.
    std::memset(&ctx, 0, sizeof ctx);
    cf.read_result = reader.read(path.c_str(), &ctx);
    cf.legs = ctx.record_count;
    report->legs += cf.legs;
    for (int32_t i = 0; i < ctx.record_count; ++i) {
      const match_record &r = ctx.records[i];
      // strnlen stops at the end of the array, so a name that fills it without a terminator is
      // still read correctly.
      std::string name(r.name, strnlen(r.name, sizeof r.name));
      // Looked up anew for every record, because push_back may move the players and leave an older
      // pointer dangling.
      check_player *p = nullptr;
      for (check_player &q : report->players)
        if (q.name == name && q.start_score == r.start_score) p = &q;
      if (!p) {
        report->players.push_back(check_player{name, r.start_score, 0, 0, 0, 0});
        p = &report->players.back();
      }
      int visits;
      long points;
      check_record_figures(r, &visits, &points);
      ++p->legs;
      p->visits += visits;
      p->points += points;
      if (points != r.start_score) ++p->not_adding;
    }
    // The records belong to the context, so this comes after their last use; the leg count was
    // copied before.
    reader.clear(&ctx);
    if (cf.legs == 0) {
      std::string text;
      cf.reason = read_bytes(path, &text) ? check_reason(text, cf.read_result)
                                          : "the file could not be opened";
    }
    report->files.push_back(cf);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  // Gives the player table the same order whatever order the directory lists its files in. The
  // files themselves keep the listing order.
  std::sort(report->players.begin(), report->players.end(),
            [](const check_player &a, const check_player &b) {
              if (a.name != b.name) return a.name < b.name;
              return a.start_score < b.start_score;
            });
}

std::string check_format(const check_report &report) {
  std::string out;
  if (!report.listed) return "No .csv file can be listed in this folder.\n";
  int with_legs = 0;
  for (const check_file &f : report.files) {
    if (f.legs > 0) {
      ++with_legs;
      appendf(&out, "  %-36s %4d won leg%s\n", f.file.c_str(), f.legs, f.legs == 1 ? "" : "s");
    } else {
      // The fixed 0 is padded to the width of %4d above, so both kinds of line share a column.
      appendf(&out, "  %-36s    0 won legs: %s\n", f.file.c_str(), f.reason.c_str());
    }
  }
  appendf(&out, "%d file%s, %d with won legs, %d won legs in all\n",
          static_cast<int>(report.files.size()), report.files.size() == 1 ? "" : "s", with_legs,
          report.legs);
  if (report.players.empty()) return out;
  appendf(&out, "\n  %-28s %6s %5s %15s\n", "Player", "Start", "Legs", "3-dart average");
  for (const check_player &p : report.players) {
    // Points per visit are the 3-dart average: 501 points in 15 visits give 33.40. A player
    // without visits shows 0.00 instead of a division by zero.
    double average = p.visits ? static_cast<double>(p.points) / p.visits : 0.0;
    appendf(&out, "  %-28s %6d %5d %15.2f", p.name.empty() ? "(no name)" : p.name.c_str(),
            p.start_score, p.legs, average);
    if (p.not_adding)
      appendf(&out, "   %d leg%s not adding up to %d", p.not_adding, p.not_adding == 1 ? "" : "s",
              p.start_score);
    out += "\n";
  }
  return out;
}
