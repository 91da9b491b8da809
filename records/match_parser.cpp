// Match-file parser. A match file is a header block, the blank line CR LF CR LF, then a body
// read line by line. Only the header's first line is read: field 1 (not kept), player 1's name,
// player 2's name. In the body the first byte of a line decides what it is: "," a start-score
// line, a digit a round line, "D" a leg end, NUL the end of the body; anything else is not read.
//
// Every byte is fetched through byte_at(), which gives NUL for any position at or past the end,
// so no scan can leave the text whatever its contents.
//
// With a report, the reader also notes what it saw on the way (line numbers, kinds of line,
// marks, lines it had to pass over). Every such note is taken beside the reading, never instead
// of it: the records are the same with or without a report.
#include "records/match_parser.h"

#include <cstring>

namespace {
enum : unsigned char { CR = 13, LF = 10 };
enum winner_mark { MARK_NONE = 0, MARK_PLAYER1 = 1, MARK_PLAYER2 = 2 };

struct text_view {
  const unsigned char *bytes;
  size_t size;
};

inline unsigned char byte_at(const text_view &t, size_t pos) {
  return pos < t.size ? t.bytes[pos] : 0;
}

// Comma, CR, LF and NUL end a field.
inline bool ends_field(unsigned char c) { return c == ',' || c == CR || c == LF || c == 0; }

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

size_t field_end(const text_view &t, size_t pos) {
  while (!ends_field(byte_at(t, pos))) ++pos;
  return pos;
}

int32_t read_number(const text_view &t, size_t pos) {
  return match_read_number(reinterpret_cast<const char *>(t.bytes), t.size, pos);
}

// Copies one name field of the first line into name and returns the position of the byte that
// ends the field (comma, CR, LF or NUL). A name longer than the field holds is cut to its first
// MATCH_NAME_SIZE - 1 bytes (*cut is set then). A name that starts with a double quote is the
// text between the quotes: it ends at the next double quote, CR, LF or NUL, and whatever stands
// between the closing quote and the end of the field is not read.
size_t read_name(const text_view &t, size_t pos, char *name, int32_t *cut) {
  size_t length = 0;
  const bool quoted = byte_at(t, pos) == '"';
  if (quoted) ++pos;
  for (;;) {
    unsigned char c = byte_at(t, pos);
    if (quoted ? (c == '"' || c == CR || c == LF || c == 0) : ends_field(c)) break;
    if (length < MATCH_NAME_SIZE - 1)
      name[length++] = static_cast<char>(c);
    else
      *cut = 1;
    ++pos;
  }
  name[length] = '\0';
  if (quoted) {
    if (byte_at(t, pos) == '"') ++pos;
    pos = field_end(t, pos);
  }
  return pos;
}

size_t skip_commas(const text_view &t, size_t pos) {
  while (byte_at(t, pos) == ',') ++pos;
  return pos;
}

size_t skip_commas_and_asterisks(const text_view &t, size_t pos) {
  for (unsigned char c = byte_at(t, pos); c == ',' || c == '*'; c = byte_at(t, pos)) ++pos;
  return pos;
}

// Line breaks among the bytes [from, to): a CR LF pair, a lone CR and a lone LF count one each.
int32_t count_breaks(const text_view &t, size_t from, size_t to) {
  int32_t breaks = 0;
  for (size_t i = from; i < to && i < t.size; ++i) {
    if (t.bytes[i] == CR) {
      ++breaks;
      if (i + 1 < to && byte_at(t, i + 1) == LF) ++i;
    } else if (t.bytes[i] == LF) {
      ++breaks;
    }
  }
  return breaks;
}

struct reader {
  text_view text;
  match_record column[2];  // column records of player 1 and player 2
  int mark;
  match_sink_fn sink;
  void *user;
  match_report *report;  // null: nothing is noted
  int32_t line;          // the current line's number, kept only with a report
};

// Returns the position where the header reading stopped.
size_t read_first_line(reader *r, size_t pos) {
  int32_t cut[2] = {0, 0};
  const text_view &t = r->text;
  size_t name_start[2] = {0, 0};
  int names = 0;
  pos = field_end(t, pos);
  if (byte_at(t, pos) == ',') {
    name_start[0] = skip_commas(t, pos);
    pos = read_name(t, name_start[0], r->column[0].name, &cut[0]);
    names = 1;
    if (byte_at(t, pos) == ',') {
      name_start[1] = skip_commas(t, pos);
      pos = read_name(t, name_start[1], r->column[1].name, &cut[1]);
      names = 2;
    }
  }
  if (match_report *rep = r->report) {
    rep->first_line_has_comma = names > 0;
    for (int p = 0; p < 2; ++p) {
      rep->name_present[p] = names > p;
      rep->name_empty[p] = r->column[p].name[0] == '\0';
      rep->name_quoted[p] = names > p && byte_at(t, name_start[p]) == '"';
      rep->name_cut[p] = cut[p];
    }
  }
  return pos;
}

// Position of the first byte of the body, or 0 when no CR LF CR LF comes before a NUL or the end
// of the text (the body can never start at 0). *stopped is where the search ended.
size_t find_body(const text_view &t, size_t pos, size_t *stopped) {
  for (; byte_at(t, pos) != 0; ++pos) {
    if (t.bytes[pos] == CR && byte_at(t, pos + 1) == LF && byte_at(t, pos + 2) == CR &&
        byte_at(t, pos + 3) == LF) {
      *stopped = pos;
      return pos + 4;
    }
  }
  *stopped = pos;
  return 0;
}

// A number is kept as its low 16 bits taken as a signed 16-bit value; the sign test that marks
// a winner is made on those 16 bits.
inline int16_t low_16_bits(int32_t value) {
  uint16_t low = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
  int16_t stored;
  std::memcpy(&stored, &low, sizeof stored);
  return stored;
}

// What one score field holds: whether it stores a value, the value, whether it marks, and
// whether its number had to be cut to 16 bits.
struct score_field {
  bool stores;
  bool marks;
  bool wrapped;
  int16_t value;
};

// A field that begins with a digit or "-" stores the number; "(" stores the negated number read
// after it and always marks. Any other first byte (empty field, space, letter, ...) stores
// nothing.
score_field read_score_field(const text_view &t, size_t pos) {
  score_field f = {false, false, false, 0};
  unsigned char c = byte_at(t, pos);
  if (is_digit(c) || c == '-') {
    int32_t number = read_number(t, pos);
    f.stores = true;
    f.value = low_16_bits(number);
    f.marks = f.value < 0;
    f.wrapped = number != f.value;
  } else if (c == '(') {
    int32_t negated =
        static_cast<int32_t>(0u - static_cast<uint32_t>(read_number(t, pos + 1)));
    f.stores = true;
    f.value = low_16_bits(negated);
    f.marks = true;
    f.wrapped = negated != f.value;
  }
  return f;
}

void note_first(int32_t *count, int32_t *first_line, int32_t line) {
  if ((*count)++ == 0) *first_line = line;
}

void read_score(reader *r, size_t pos, int player, int16_t *entry) {
  score_field f = read_score_field(r->text, pos);
  if (f.stores) *entry = f.value;
  if (f.marks) r->mark = player;
  if (match_report *rep = r->report) {
    if (f.marks) ++rep->marks;
    if (f.wrapped) note_first(&rep->wrapped_scores, &rep->first_wrapped_line, r->line);
    unsigned char c = byte_at(r->text, pos);
    if (c == ' ' || c == '\t') note_first(&rep->spaced_fields, &rep->first_spaced_line, r->line);
  }
}

// The first byte of column 2's and column 4's fields of a round line starting at pos. Columns
// are separated by exactly one comma each: 1 round number, 2 player 1's score, 3 not read,
// 4 player 2's score; the rest is not read. Field positions always advance from the field's
// first byte to the byte that ends it, so they never leave the line.
size_t next_column(const text_view &t, size_t pos) {
  pos = field_end(t, pos);
  if (byte_at(t, pos) == ',') ++pos;
  return pos;
}

// A round above 100 is not read; with a report, the line is still looked at for what it holds.
void note_out_of_range_round(reader *r, size_t pos, int32_t round) {
  match_report *rep = r->report;
  if (rep->rounds_out_of_range++ == 0) {
    rep->first_out_of_range_round = round;
    rep->first_out_of_range_line = r->line;
  }
  size_t player1 = next_column(r->text, pos);
  size_t player2 = next_column(r->text, next_column(r->text, player1));
  int marks = static_cast<int>(read_score_field(r->text, player1).marks) +
              static_cast<int>(read_score_field(r->text, player2).marks);
  if (marks == 0) return;
  if (rep->marks_out_of_range == 0) {
    rep->first_marked_out_of_range_round = round;
    rep->first_marked_out_of_range_line = r->line;
  }
  rep->marks_out_of_range += marks;
}

void note_separators(reader *r, size_t pos, size_t line_end) {
  bool semicolon = false;
  bool tab = false;
  for (size_t i = pos; i < line_end; ++i) {
    if (r->text.bytes[i] == ';') semicolon = true;
    if (r->text.bytes[i] == '\t') tab = true;
  }
  match_report *rep = r->report;
  if (semicolon) note_first(&rep->semicolon_lines, &rep->first_semicolon_line, r->line);
  if (tab) note_first(&rep->tab_lines, &rep->first_tab_line, r->line);
}

// Only the number rule's white-space skip looks past a line end for the value it reads.
void read_round_line(reader *r, size_t pos) {
  int32_t round = read_number(r->text, pos);
  if (round < 0 || round > MATCH_ROUNDS) {
    if (r->report) note_out_of_range_round(r, pos, round);
    return;
  }
  int entry = round >= 1 ? round - 1 : 0;
  pos = next_column(r->text, pos);
  read_score(r, pos, MARK_PLAYER1, &r->column[0].rounds[entry]);
  pos = next_column(r->text, next_column(r->text, pos));
  read_score(r, pos, MARK_PLAYER2, &r->column[1].rounds[entry]);
}

void read_start_score_line(reader *r, size_t pos) {
  pos = skip_commas_and_asterisks(r->text, pos);
  r->column[0].start_score = read_number(r->text, pos);
  pos = skip_commas_and_asterisks(r->text, field_end(r->text, pos));
  r->column[1].start_score = read_number(r->text, pos);
}

void read_leg_end(reader *r) {
  if (match_report *rep = r->report) {
    if (r->mark == MARK_PLAYER1 || r->mark == MARK_PLAYER2) {
      ++rep->marked_legs_closed;
      ++rep->column_legs[r->mark - 1];
      if (rep->start_score_lines == 0)
        note_first(&rep->legs_without_start_score, &rep->first_leg_without_start_score_line,
                   r->line);
    } else {
      ++rep->unmarked_legs_closed;
    }
  }
  if (r->mark == MARK_PLAYER1 || r->mark == MARK_PLAYER2) r->sink(r->user, &r->column[r->mark - 1]);
  r->mark = MARK_NONE;
  std::memset(r->column[0].rounds, 0, sizeof r->column[0].rounds);
  std::memset(r->column[1].rounds, 0, sizeof r->column[1].rounds);
}

void note_line_kind(reader *r, unsigned char first, size_t pos, size_t line_end) {
  match_report *rep = r->report;
  ++rep->body_lines;
  if (first == ',') {
    note_first(&rep->start_score_lines, &rep->first_start_score_line, r->line);
  } else if (is_digit(first)) {
    ++rep->round_lines;
    note_separators(r, pos, line_end);
  } else if (first == 'D') {
    ++rep->leg_end_lines;
  } else if (first == 'd') {
    note_first(&rep->lower_d_lines, &rep->first_lower_d_line, r->line);
  } else {
    ++rep->other_lines;
  }
}

// Returns the position where the reading stopped: the end of the text or a NUL.
size_t read_body(reader *r, size_t pos) {
  const text_view &t = r->text;
  while (pos < t.size && t.bytes[pos] != 0) {
    // A line ends at its first CR or LF or at the end of the text; a NUL inside the line only
    // ends the field it stands in.
    size_t line_end = pos;
    while (line_end < t.size && t.bytes[line_end] != CR && t.bytes[line_end] != LF) ++line_end;
    unsigned char first = t.bytes[pos];
    if (r->report && line_end != pos) note_line_kind(r, first, pos, line_end);
    if (first == ',')
      read_start_score_line(r, pos);
    else if (is_digit(first))
      read_round_line(r, pos);
    else if (first == 'D')
      read_leg_end(r);
    pos = line_end;
    while (pos < t.size && (t.bytes[pos] == CR || t.bytes[pos] == LF)) ++pos;
    if (r->report) r->line += count_breaks(t, line_end, pos);
  }
  return pos;
}

// A wide encoding by its byte-order mark, or by NUL bytes standing in every second (UTF-16) or
// in three of every four places (UTF-32) of the text's start, as ASCII text gives them.
int32_t detect_encoding(const text_view &t, int32_t *has_bom) {
  const unsigned char b0 = byte_at(t, 0);
  const unsigned char b1 = byte_at(t, 1);
  const unsigned char b2 = byte_at(t, 2);
  const unsigned char b3 = byte_at(t, 3);
  *has_bom = 1;
  if (t.size >= 4 && b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) return MATCH_ENCODING_UTF32LE;
  if (t.size >= 4 && b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF) return MATCH_ENCODING_UTF32BE;
  if (t.size >= 2 && b0 == 0xFF && b1 == 0xFE) return MATCH_ENCODING_UTF16LE;
  if (t.size >= 2 && b0 == 0xFE && b1 == 0xFF) return MATCH_ENCODING_UTF16BE;
  *has_bom = 0;
  const size_t n = t.size < 256 ? t.size & ~static_cast<size_t>(3) : 256;
  if (n < 4) return MATCH_ENCODING_BYTES;
  size_t zero_at[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < n; ++i)
    if (t.bytes[i] == 0) ++zero_at[i % 4];
  const size_t quads = n / 4;
  const size_t most = quads - quads / 8;  // seven in eight places at least
  if (zero_at[0] <= quads / 8 && zero_at[1] >= most && zero_at[2] >= most && zero_at[3] >= most)
    return MATCH_ENCODING_UTF32LE;
  if (zero_at[3] <= quads / 8 && zero_at[0] >= most && zero_at[1] >= most && zero_at[2] >= most)
    return MATCH_ENCODING_UTF32BE;
  const size_t pairs = n / 2;
  const size_t odd = zero_at[1] + zero_at[3];
  const size_t even = zero_at[0] + zero_at[2];
  const size_t most_pairs = pairs - pairs / 8;
  if (odd >= most_pairs && even <= pairs / 8) return MATCH_ENCODING_UTF16LE;
  if (even >= most_pairs && odd <= pairs / 8) return MATCH_ENCODING_UTF16BE;
  return MATCH_ENCODING_BYTES;
}

int32_t line_end_kinds(const text_view &t) {
  int32_t kinds = 0;
  for (size_t i = 0; i < t.size; ++i) {
    if (t.bytes[i] == CR) {
      if (byte_at(t, i + 1) == LF && i + 1 < t.size) {
        kinds |= MATCH_ENDS_CRLF;
        ++i;
      } else {
        kinds |= MATCH_ENDS_CR;
      }
    } else if (t.bytes[i] == LF) {
      kinds |= MATCH_ENDS_LF;
    }
  }
  return kinds;
}

void note_nul_stop(reader *r, size_t nul, int32_t stop) {
  match_report *rep = r->report;
  const text_view &t = r->text;
  rep->stop = stop;
  rep->nul_offset = static_cast<uint32_t>(nul);
  rep->nul_line = count_breaks(t, 0, nul) + 1;
  for (size_t i = nul; i < t.size; ++i)
    if (t.bytes[i] != 0 && t.bytes[i] != CR && t.bytes[i] != LF) {
      rep->text_after_nul = 1;
      break;
    }
}

void begin_report(reader *r) {
  match_report *rep = r->report;
  std::memset(rep, 0, sizeof *rep);
  rep->size = static_cast<uint32_t>(r->text.size);
  rep->encoding = detect_encoding(r->text, &rep->has_bom);
  rep->line_ends = line_end_kinds(r->text);
}
}  // namespace

int32_t parse_match_text(const char *text, size_t size, match_sink_fn sink, void *user,
                         match_report *report) {
  reader r;
  std::memset(&r, 0, sizeof r);
  r.text.bytes = reinterpret_cast<const unsigned char *>(text);
  r.text.size = text ? size : 0;
  r.mark = MARK_NONE;
  r.sink = sink;
  r.user = user;
  r.report = report;
  if (report) begin_report(&r);
  size_t stopped = 0;
  size_t body = find_body(r.text, read_first_line(&r, 0), &stopped);
  if (body == 0) {
    if (report) {
      if (stopped < r.text.size)
        note_nul_stop(&r, stopped, MATCH_STOP_NUL_IN_HEADER);
      else
        report->stop = MATCH_STOP_NO_BLANK_LINE;
    }
    return 0;
  }
  if (report) {
    report->result = 1;
    report->blank_line = count_breaks(r.text, 0, stopped + 2) + 1;
    report->body_line = count_breaks(r.text, 0, body) + 1;
    r.line = report->body_line;
  }
  size_t end = read_body(&r, body);
  if (report) {
    if (end < r.text.size) note_nul_stop(&r, end, MATCH_STOP_NUL_IN_BODY);
    report->marked_leg_open = r.mark != MARK_NONE;
  }
  return 1;
}
