// The mend of one match file, in steps that each undo one thing an editor does:
//   1. the text's encoding: UTF-16 (by its byte-order mark or its NUL bytes, as the reader
//      tells them) and UTF-8 (by its mark, or by being valid UTF-8 with non-ASCII bytes) are
//      converted to the code page, character by character;
//   2. the lines are split at CR LF, CR alone and LF alone;
//   3. the fields of every line are split at the file's separator (";" or tab when no comma
//      stands outside quotes on the round lines, else the comma) with the spaces after it when
//      the round lines' fields are separated by ", ", and joined again with plain commas,
//      without their quotes;
//   4. the empty line after the header: spaces and tabs alone on it are removed;
//   5. in the body, spaces and tabs before a leg end and a lower-case d leg end;
//   6. every line end made CR LF when any line ended otherwise.
// A file that gives legs is never touched but for step 1, and only when its names are UTF-8
// (the host would show them garbled): no other step can then change a leg it gives.
#include "tools/folder_check/repair.h"

#include <algorithm>
#include <cstring>

#include "records/match_parser.h"

namespace {
enum : unsigned char { CR = 13, LF = 10 };

struct leg_count {
  int legs;
  bool non_ascii_name;  // a winner's name holds a byte above 127
};

void count_leg(void *user, const match_record *record) {
  leg_count *count = static_cast<leg_count *>(user);
  ++count->legs;
  for (size_t i = 0; i < sizeof record->name && record->name[i]; ++i)
    if (static_cast<unsigned char>(record->name[i]) >= 0x80) count->non_ascii_name = true;
}

leg_count read_legs(const std::string &text, match_report *report) {
  leg_count count = {0, false};
  parse_match_text(text.data(), text.size(), count_leg, &count, report);
  return count;
}

// ---- Step 1: the encoding ----

bool has_utf8_mark(const std::string &t) {
  return t.size() >= 3 && static_cast<unsigned char>(t[0]) == 0xEF &&
         static_cast<unsigned char>(t[1]) == 0xBB && static_cast<unsigned char>(t[2]) == 0xBF;
}

// Length of the UTF-8 sequence at pos and its code point; 0 when the bytes there are not one.
size_t utf8_sequence(const std::string &t, size_t pos, uint32_t *code_point) {
  const unsigned char b0 = static_cast<unsigned char>(t[pos]);
  if (b0 < 0x80) {
    *code_point = b0;
    return 1;
  }
  size_t n;
  uint32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  if (pos + n > t.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(t[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  *code_point = cp;
  return n;
}

// 1 when the text is UTF-8 as an editor writes it: its mark, or valid UTF-8 throughout with
// at least one character beyond ASCII. Plain ASCII is the same in every code page.
bool reads_as_utf8(const std::string &t) {
  if (has_utf8_mark(t)) return true;
  bool beyond_ascii = false;
  for (size_t pos = 0; pos < t.size();) {
    uint32_t cp = 0;
    const size_t n = utf8_sequence(t, pos, &cp);
    if (n == 0) return false;
    if (n > 1) beyond_ascii = true;
    pos += n;
  }
  return beyond_ascii;
}

struct converter {
  const repair_code_page *code_page;
  std::string out;
  int line;          // the current line of the original, counted as the reader counts
  bool after_cr;     // the last character was a CR (a following LF ends no other line)
  int failed;        // repair_outcome of a refusal, 0 while none
  int failed_line;
  uint32_t failed_code_point;
};

void put_character(converter *c, uint32_t cp) {
  if (c->failed) return;
  if (cp == LF) {
    if (!c->after_cr) ++c->line;
  } else if (cp == CR) {
    ++c->line;
  }
  c->after_cr = cp == CR;
  if (cp < 0x80) {
    c->out.push_back(static_cast<char>(cp));
    return;
  }
  char bytes[4];
  const int n = c->code_page->encode(c->code_page->user, cp, bytes);
  if (n <= 0 || n > 4) {
    c->failed = REPAIR_UNMAPPABLE;
    c->failed_line = c->line;
    c->failed_code_point = cp;
    return;
  }
  c->out.append(bytes, static_cast<size_t>(n));
}

void refuse_broken(converter *c) {
  if (c->failed) return;
  c->failed = REPAIR_BROKEN_ENCODING;
  c->failed_line = c->line;
}

void convert_utf16(const std::string &t, bool big_endian, converter *c) {
  size_t pos = 0;
  auto unit_at = [&](size_t p) -> uint32_t {
    const unsigned char a = static_cast<unsigned char>(t[p]);
    const unsigned char b = static_cast<unsigned char>(t[p + 1]);
    return big_endian ? (static_cast<uint32_t>(a) << 8) | b : (static_cast<uint32_t>(b) << 8) | a;
  };
  if (t.size() >= 2 && unit_at(0) == 0xFEFF) pos = 2;
  for (; pos + 1 < t.size() && !c->failed; pos += 2) {
    uint32_t u = unit_at(pos);
    // A NUL character would be a NUL byte, which ends the reading where it stands; a low
    // surrogate can't stand first.
    if (u == 0 || (u >= 0xDC00 && u <= 0xDFFF)) {
      refuse_broken(c);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      if (pos + 3 >= t.size()) {
        refuse_broken(c);
        break;
      }
      const uint32_t low = unit_at(pos + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        refuse_broken(c);
        break;
      }
      put_character(c, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      pos += 2;
    } else {
      put_character(c, u);
    }
  }
  if (t.size() % 2 != 0) refuse_broken(c);
}

void convert_utf8(const std::string &t, converter *c) {
  size_t pos = has_utf8_mark(t) ? 3 : 0;
  while (pos < t.size() && !c->failed) {
    uint32_t cp = 0;
    const size_t n = utf8_sequence(t, pos, &cp);
    if (n == 0) {
      // Only a text with the mark gets here with bytes that are not UTF-8.
      refuse_broken(c);
      return;
    }
    put_character(c, cp);
    pos += n;
  }
}

// ---- Steps 2 to 6: lines and fields ----

struct line_text {
  std::string text;  // without its line end
  int end;           // 0 none (the text's last line), else MATCH_ENDS_CRLF, _LF or _CR
};

std::vector<line_text> split_lines(const std::string &t) {
  std::vector<line_text> lines;
  size_t start = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c != CR && c != LF) continue;
    line_text l;
    l.text = t.substr(start, i - start);
    if (c == CR && i + 1 < t.size() && t[i + 1] == static_cast<char>(LF)) {
      l.end = MATCH_ENDS_CRLF;
      ++i;
    } else {
      l.end = c == CR ? MATCH_ENDS_CR : MATCH_ENDS_LF;
    }
    lines.push_back(l);
    start = i + 1;
  }
  if (start < t.size()) lines.push_back(line_text{t.substr(start), 0});
  return lines;
}

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// 1 when byte c stands outside double quotes somewhere in the lines. A quote opens only at a
// field's start (after a separator or the line's start, and the blanks that may follow it).
bool outside_quotes(const std::vector<line_text> &lines, char wanted) {
  for (const line_text &l : lines) {
    bool quoted = false;
    bool field_start = true;
    for (char c : l.text) {
      if (quoted) {
        if (c == '"') quoted = false;
        continue;
      }
      if (c == wanted) return true;
      if (c == '"' && field_start) {
        quoted = true;
        continue;
      }
      if (c == ',' || c == ';' || c == '\t')
        field_start = true;
      else if (c != ' ')
        field_start = false;
    }
  }
  return false;
}

// 1 when a comma stands before a space or a tab outside quotes.
bool comma_then_blank(const std::vector<line_text> &lines) {
  for (const line_text &l : lines) {
    bool quoted = false;
    for (size_t i = 0; i < l.text.size(); ++i) {
      const char c = l.text[i];
      if (c == '"') quoted = !quoted;
      if (!quoted && c == ',' && i + 1 < l.text.size() && is_blank(l.text[i + 1])) return true;
    }
  }
  return false;
}

// A line a round would stand on: a digit first, after blanks and an opening quote.
bool round_like(const std::string &s) {
  size_t at = 0;
  while (at < s.size() && is_blank(s[at])) ++at;
  if (at < s.size() && s[at] == '"') ++at;
  return at < s.size() && s[at] >= '0' && s[at] <= '9';
}

struct change_counter {
  int first_line[REPAIR_MEND_COUNT];
  int lines[REPAIR_MEND_COUNT];
};

void note(change_counter *n, int mend, int line) {
  if (n->lines[mend]++ == 0) n->first_line[mend] = line;
}

struct field_rules {
  char separator;     // ',', ';' or '\t'
  bool skip_blanks;   // spaces (and, unless tabs separate, tabs) after a separator go
};

// Rebuilds one line with plain commas and unquoted fields. 0, or the outcome of a refusal.
int mend_fields(const std::string &in, const field_rules &rules, int line, change_counter *n,
                std::string *out) {
  out->clear();
  bool separated = false;
  bool unquoted = false;
  bool unblanked = false;
  size_t pos = 0;
  for (bool first = true;; first = false) {
    if (!first && rules.skip_blanks) {
      const size_t from = pos;
      while (pos < in.size() && (in[pos] == ' ' || (in[pos] == '\t' && rules.separator != '\t')))
        ++pos;
      if (pos != from) unblanked = true;
    }
    std::string field;
    if (pos < in.size() && in[pos] == '"') {
      const size_t close = in.find('"', pos + 1);
      if (close == std::string::npos) return REPAIR_QUOTED_FIELD;
      field = in.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      // A quote inside ("" or a quote before the separator) or a comma inside can't be written
      // without quotes: the reader would split the field or keep the quote.
      if (field.find(',') != std::string::npos) return REPAIR_QUOTED_FIELD;
      if (pos < in.size() && in[pos] != rules.separator) return REPAIR_QUOTED_FIELD;
      unquoted = true;
    } else {
      const size_t end = std::min(in.find(rules.separator, pos), in.size());
      field = in.substr(pos, end - pos);
      pos = end;
      if (rules.separator != ',' && field.find(',') != std::string::npos)
        return REPAIR_COMMA_IN_FIELD;
    }
    out->append(field);
    if (pos >= in.size()) break;
    out->push_back(',');
    ++pos;
    if (rules.separator != ',') separated = true;
  }
  if (separated)
    note(n, rules.separator == ';' ? REPAIR_MEND_SEMICOLONS : REPAIR_MEND_TABS, line);
  if (unblanked) note(n, REPAIR_MEND_COMMA_SPACE, line);
  if (unquoted) note(n, REPAIR_MEND_QUOTES, line);
  return 0;
}

bool only_blanks(const std::string &s, bool commas_too) {
  return std::all_of(s.begin(), s.end(),
                     [commas_too](char c) { return is_blank(c) || (commas_too && c == ','); });
}

// A body line that ends a leg: "D" or "d" alone, or followed by a comma or blanks.
bool leg_end_line(const std::string &s, size_t at) {
  if (at >= s.size() || (s[at] != 'D' && s[at] != 'd')) return false;
  return at + 1 == s.size() || s[at + 1] == ',' || is_blank(s[at + 1]);
}

struct mend_state {
  std::string text;
  std::vector<repair_change> changes;
  int refusal;
  int refusal_line;
  uint32_t code_point;
};

// Steps 2 to 6 over text (already in the code page). Line numbers are those of the lines of
// text, which are those of the original.
void mend_lines(mend_state *s) {
  std::vector<line_text> lines = split_lines(s->text);
  change_counter n;
  std::memset(&n, 0, sizeof n);

  // The separator is the one the round lines use (all lines when there are none): a comma in
  // a name of the header then is a comma inside a field, not a separator.
  std::vector<line_text> rounds;
  for (const line_text &l : lines)
    if (round_like(l.text)) rounds.push_back(l);
  const std::vector<line_text> &judged = rounds.empty() ? lines : rounds;
  field_rules rules = {',', false};
  if (!outside_quotes(judged, ',')) {
    if (outside_quotes(judged, ';'))
      rules.separator = ';';
    else if (outside_quotes(judged, '\t'))
      rules.separator = '\t';
  }
  rules.skip_blanks = rules.separator != ',' || comma_then_blank(judged);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string mended;
    const int refusal = mend_fields(lines[i].text, rules, static_cast<int>(i) + 1, &n, &mended);
    if (refusal) {
      s->refusal = refusal;
      s->refusal_line = static_cast<int>(i) + 1;
      return;
    }
    lines[i].text = mended;
  }

  // The empty line that ends the header: the first line after the first that holds nothing
  // but blanks (in a spreadsheet's export, separated by ";" or tabs or with its fields in
  // quotes, commas too: that is how it writes an empty row).
  const bool exported = rules.separator != ',' || n.lines[REPAIR_MEND_QUOTES] > 0;
  size_t blank = lines.size();
  for (size_t i = 1; i < lines.size(); ++i)
    if (only_blanks(lines[i].text, exported)) {
      blank = i;
      break;
    }
  if (blank < lines.size() && !lines[blank].text.empty()) {
    lines[blank].text.clear();
    note(&n, REPAIR_MEND_BLANK_LINE, static_cast<int>(blank) + 1);
  }
  for (size_t i = blank + 1; i < lines.size(); ++i) {
    std::string &t = lines[i].text;
    size_t at = 0;
    while (at < t.size() && is_blank(t[at])) ++at;
    if (!leg_end_line(t, at)) continue;
    if (at > 0) {
      t.erase(0, at);
      note(&n, REPAIR_MEND_SPACE_BEFORE_D, static_cast<int>(i) + 1);
    }
    if (t[0] == 'd') {
      t[0] = 'D';
      note(&n, REPAIR_MEND_LOWER_D, static_cast<int>(i) + 1);
    }
  }

  bool other_ends = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].end == MATCH_ENDS_LF) note(&n, REPAIR_MEND_LINE_ENDS_LF, static_cast<int>(i) + 1);
    if (lines[i].end == MATCH_ENDS_CR) note(&n, REPAIR_MEND_LINE_ENDS_CR, static_cast<int>(i) + 1);
    if (lines[i].end == MATCH_ENDS_LF || lines[i].end == MATCH_ENDS_CR) other_ends = true;
  }
  std::string out;
  for (const line_text &l : lines) {
    out += l.text;
    if (l.end == 0) continue;
    if (other_ends || l.end == MATCH_ENDS_CRLF)
      out += "\r\n";
    else
      out += l.end == MATCH_ENDS_LF ? "\n" : "\r";
  }
  s->text = out;
  for (int m = REPAIR_MEND_SEMICOLONS; m < REPAIR_MEND_COUNT; ++m)
    if (n.lines[m]) s->changes.push_back(repair_change{m, n.first_line[m], n.lines[m]});
}

void refuse(repair_result *r, int outcome, int line, uint32_t code_point) {
  r->outcome = outcome;
  r->text.clear();
  r->changes.clear();
  r->legs_after = 0;
  r->line = line;
  r->code_point = code_point;
}

// The mend without its last check (that mending the copy again changes nothing).
void repair_once(const std::string &original, const repair_code_page &code_page,
                 repair_result *r) {
  r->outcome = REPAIR_NOT_NEEDED;
  r->text.clear();
  r->changes.clear();
  r->line = 0;
  r->code_point = 0;
  match_report report;
  const leg_count before = read_legs(original, &report);
  r->legs_before = before.legs;
  r->legs_after = before.legs;

  // UTF-8 names are garbled in every code page but UTF-8 itself (65001).
  const bool utf16 = report.encoding == MATCH_ENCODING_UTF16LE ||
                     report.encoding == MATCH_ENCODING_UTF16BE;
  const bool utf8 = !utf16 && report.encoding == MATCH_ENCODING_BYTES &&
                    code_page.number != 65001 && reads_as_utf8(original);
  if (before.legs > 0 && !(utf8 && before.non_ascii_name)) return;
  // UTF-32 is no editor's choice for a text file: nothing here undoes it.
  if (report.encoding == MATCH_ENCODING_UTF32LE || report.encoding == MATCH_ENCODING_UTF32BE) {
    r->outcome = REPAIR_NOTHING_TO_MEND;
    return;
  }

  mend_state s;
  s.refusal = 0;
  s.refusal_line = 0;
  s.code_point = 0;
  if (utf16 || utf8) {
    converter c = {&code_page, std::string(), 1, false, 0, 0, 0};
    if (utf16)
      convert_utf16(original, report.encoding == MATCH_ENCODING_UTF16BE, &c);
    else
      convert_utf8(original, &c);
    if (c.failed) return refuse(r, c.failed, c.failed_line, c.failed_code_point);
    // Bytes of the code page that read as UTF-8 again leave it open which of the two is meant.
    if (utf8 && reads_as_utf8(c.out)) return refuse(r, REPAIR_AMBIGUOUS, 0, 0);
    s.text = c.out;
    s.changes.push_back(repair_change{
        utf8 ? REPAIR_MEND_UTF8
             : (report.encoding == MATCH_ENCODING_UTF16BE ? REPAIR_MEND_UTF16BE
                                                           : REPAIR_MEND_UTF16LE),
        0, 0});
  } else {
    s.text = original;
  }
  // A file that gives legs gets its encoding converted and nothing else.
  if (before.legs == 0) {
    mend_lines(&s);
    if (s.refusal) return refuse(r, s.refusal, s.refusal_line, 0);
  }
  if (s.text == original) {
    r->outcome = before.legs > 0 ? REPAIR_NOT_NEEDED : REPAIR_NOTHING_TO_MEND;
    return;
  }
  r->text = s.text;
  r->changes = s.changes;
  r->legs_after = read_legs(r->text, nullptr).legs;
  r->outcome = r->legs_after > 0 ? REPAIR_MENDED : REPAIR_STILL_NO_LEGS;
}
}  // namespace

int repair_count_legs(const char *bytes, size_t size) {
  leg_count count = {0, false};
  parse_match_text(bytes, size, count_leg, &count, nullptr);
  return count.legs;
}

void repair_match_text(const char *bytes, size_t size, const repair_code_page &code_page,
                       repair_result *result) {
  const std::string original(bytes ? bytes : "", bytes ? size : 0);
  repair_once(original, code_page, result);
  if (result->outcome != REPAIR_MENDED && result->outcome != REPAIR_STILL_NO_LEGS) return;
  // A copy that a second mend would change again is not settled: one of the steps read it
  // otherwise than the other (a field unquoted to "1;2" that reads as separated by ";", say).
  repair_result again;
  repair_once(result->text, code_page, &again);
  if (again.outcome != REPAIR_NOT_NEEDED && again.outcome != REPAIR_NOTHING_TO_MEND) {
    const int legs_before = result->legs_before;
    refuse(result, REPAIR_AMBIGUOUS, 0, 0);
    result->legs_before = legs_before;
  }
}
