// The number rule shared by the match files and the setup dialog's start-score text: white
// space (space, tab, LF, VT, FF, CR) skipped, across line ends too; one optional sign; decimal
// digits into a signed 32-bit value that wraps on overflow; no digits give 0. Header only and
// free of platform headers, so the parser, the dialog and native builds share one reading.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads a number from position pos of size bytes of text. Every position at or past size reads
// as a NUL byte, which ends the number, so nothing past text + size is ever read.
inline int32_t match_read_number(const char *text, size_t size, size_t pos) {
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
  auto at = [bytes, size](size_t i) -> unsigned char { return i < size ? bytes[i] : 0; };
  unsigned char c = at(pos);
  while (c == ' ' || (c >= 9 && c <= 13)) c = at(++pos);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = at(++pos);
  }
  // Unsigned arithmetic wraps modulo 2^32, which is the signed 32-bit wrap the files rely on.
  uint32_t value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10u + static_cast<uint32_t>(c - '0');
    c = at(++pos);
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

// The same rule over NUL-terminated text (a null pointer reads as empty text).
inline int32_t match_number_from_text(const char *text) {
  return text ? match_read_number(text, std::strlen(text), 0) : 0;
}
