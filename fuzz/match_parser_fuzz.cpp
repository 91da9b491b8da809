// Fuzz target over the match-file parser. libFuzzer hands over a heap block of exactly size
// bytes with no terminator, so any read past the text's end is an address-sanitizer error. The
// sink checks every record it receives: the name is NUL-terminated within its 64 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "records/match_parser.h"

namespace {
struct tally {
  size_t records;
};

void check_record(void *user, const match_record *record) {
  if (!std::memchr(record->name, 0, sizeof record->name)) std::abort();
  static_cast<tally *>(user)->records++;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  tally t = {0};
  int32_t result = parse_match_text(text, size, check_record, &t);
  if (result != 0 && result != 1) std::abort();
  if (result == 0 && t.records != 0) std::abort();  // no blank line: nothing may come out
  // The number rule at a few positions, the last ones at and past the end.
  for (size_t pos = 0; pos < size + 2; pos += 1 + size / 4) match_read_number(text, size, pos);
  return 0;
}
