// Match-file parser. A match file is a header block, the blank line CR LF CR LF, then a body
// read line by line. Only the header's first line is read: field 1 (not kept), player 1's name,
// player 2's name. In the body the first byte of a line decides what it is: "," a start-score
// line, a digit a round line, "D" a leg end, NUL the end of the body; anything else is not read.
//
// Every byte is fetched through byte_at(), which gives NUL for any position at or past the end,
// so no scan can leave the text whatever its contents.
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

inline bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

size_t field_end(const text_view &t, size_t pos) {
  while (!ends_field(byte_at(t, pos))) ++pos;
  return pos;
}

int32_t read_number(const text_view &t, size_t pos) {
  while (is_space(byte_at(t, pos))) ++pos;
  bool negative = false;
  unsigned char c = byte_at(t, pos);
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++pos;
  }
  // Unsigned arithmetic wraps modulo 2^32, which is the signed 32-bit wrap the files rely on.
  uint32_t value = 0;
  while (is_digit(c = byte_at(t, pos))) {
    value = value * 10u + static_cast<uint32_t>(c - '0');
    ++pos;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

// Copies one name field of the first line into name and returns the position of the byte that
// ends the field (comma, CR, LF or NUL). A name longer than the field holds is cut to its first
// MATCH_NAME_SIZE - 1 bytes. A name that starts with a double quote is the text between the
// quotes: it ends at the next double quote, CR, LF or NUL, and whatever stands between the
// closing quote and the end of the field is not read.
size_t read_name(const text_view &t, size_t pos, char *name) {
  size_t length = 0;
  const bool quoted = byte_at(t, pos) == '"';
  if (quoted) ++pos;
  for (;;) {
    unsigned char c = byte_at(t, pos);
    if (quoted ? (c == '"' || c == CR || c == LF || c == 0) : ends_field(c)) break;
    if (length < MATCH_NAME_SIZE - 1) name[length++] = static_cast<char>(c);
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

struct reader {
  text_view text;
  match_record column[2];  // column records of player 1 and player 2
  int mark;
  match_sink_fn sink;
  void *user;
};

// Returns the position where the header reading stopped.
size_t read_first_line(reader *r, size_t pos) {
  pos = field_end(r->text, pos);
  if (byte_at(r->text, pos) != ',') return pos;
  pos = read_name(r->text, skip_commas(r->text, pos), r->column[0].name);
  if (byte_at(r->text, pos) != ',') return pos;
  return read_name(r->text, skip_commas(r->text, pos), r->column[1].name);
}

// Position of the first byte of the body, or 0 when no CR LF CR LF comes before a NUL or the end
// of the text (the body can never start at 0).
size_t find_body(const text_view &t, size_t pos) {
  for (; byte_at(t, pos) != 0; ++pos) {
    if (t.bytes[pos] == CR && byte_at(t, pos + 1) == LF && byte_at(t, pos + 2) == CR &&
        byte_at(t, pos + 3) == LF)
      return pos + 4;
  }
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

// Reads one score field starting at pos into *entry. A field that begins with a digit or "-"
// stores the number; "(" stores the negated number read after it and always marks. Any other
// first byte (empty field, space, letter, ...) stores nothing.
void read_score(reader *r, size_t pos, int player, int16_t *entry) {
  unsigned char c = byte_at(r->text, pos);
  if (is_digit(c) || c == '-') {
    int16_t stored = low_16_bits(read_number(r->text, pos));
    *entry = stored;
    if (stored < 0) r->mark = player;
  } else if (c == '(') {
    uint32_t negated = 0u - static_cast<uint32_t>(read_number(r->text, pos + 1));
    *entry = low_16_bits(static_cast<int32_t>(negated));
    r->mark = player;
  }
}

// Columns are separated by exactly one comma each: 1 round number, 2 player 1's score,
// 3 not read, 4 player 2's score; the rest is not read. Field positions always advance from the
// field's first byte to the byte that ends it, so they never leave the line; only the number
// rule's white-space skip looks past a line end for the value it reads.
void read_round_line(reader *r, size_t pos) {
  int32_t round = read_number(r->text, pos);
  if (round < 0 || round > MATCH_ROUNDS) return;
  int entry = round >= 1 ? round - 1 : 0;
  pos = field_end(r->text, pos);
  if (byte_at(r->text, pos) == ',') ++pos;
  read_score(r, pos, MARK_PLAYER1, &r->column[0].rounds[entry]);
  pos = field_end(r->text, pos);
  if (byte_at(r->text, pos) == ',') ++pos;
  pos = field_end(r->text, pos);
  if (byte_at(r->text, pos) == ',') ++pos;
  read_score(r, pos, MARK_PLAYER2, &r->column[1].rounds[entry]);
}

void read_start_score_line(reader *r, size_t pos) {
  pos = skip_commas_and_asterisks(r->text, pos);
  r->column[0].start_score = read_number(r->text, pos);
  pos = skip_commas_and_asterisks(r->text, field_end(r->text, pos));
  r->column[1].start_score = read_number(r->text, pos);
}

void read_leg_end(reader *r) {
  if (r->mark == MARK_PLAYER1 || r->mark == MARK_PLAYER2) r->sink(r->user, &r->column[r->mark - 1]);
  r->mark = MARK_NONE;
  std::memset(r->column[0].rounds, 0, sizeof r->column[0].rounds);
  std::memset(r->column[1].rounds, 0, sizeof r->column[1].rounds);
}

void read_body(reader *r, size_t pos) {
  const text_view &t = r->text;
  while (pos < t.size && t.bytes[pos] != 0) {
    // A line ends at its first CR or LF or at the end of the text; a NUL inside the line only
    // ends the field it stands in.
    size_t line_end = pos;
    while (line_end < t.size && t.bytes[line_end] != CR && t.bytes[line_end] != LF) ++line_end;
    unsigned char first = t.bytes[pos];
    if (first == ',')
      read_start_score_line(r, pos);
    else if (is_digit(first))
      read_round_line(r, pos);
    else if (first == 'D')
      read_leg_end(r);
    pos = line_end;
    while (pos < t.size && (t.bytes[pos] == CR || t.bytes[pos] == LF)) ++pos;
  }
}
}  // namespace

int32_t match_read_number(const char *text, size_t size, size_t pos) {
  text_view t = {reinterpret_cast<const unsigned char *>(text), size};
  return read_number(t, pos);
}

int32_t parse_match_text(const char *text, size_t size, match_sink_fn sink, void *user) {
  reader r;
  std::memset(&r, 0, sizeof r);
  r.text.bytes = reinterpret_cast<const unsigned char *>(text);
  r.text.size = text ? size : 0;
  r.mark = MARK_NONE;
  r.sink = sink;
  r.user = user;
  size_t body = find_body(r.text, read_first_line(&r, 0));
  if (body == 0) return 0;
  read_body(&r, body);
  return 1;
}
