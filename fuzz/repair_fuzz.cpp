// Fuzz target over the mend of a match file, in a code page of one byte per character that
// holds U+0000 to U+00FF but for U+0080 to U+009F (so the refusal of a character it has not is
// reached as well). Every promise of fuzz/repair_properties.h is checked on every input; a
// broken one aborts with its name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/repair_properties.h"

namespace {
int encode_latin(void *, uint32_t code_point, char *out) {
  if (code_point > 0xFF || (code_point >= 0x80 && code_point < 0xA0)) return 0;
  out[0] = static_cast<char>(code_point);
  return 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const repair_code_page code_page = {28591, encode_latin, nullptr};
  const std::string text(reinterpret_cast<const char *>(data), size);
  if (const char *broken = repair_properties::broken_promise(text, code_page)) {
    std::fprintf(stderr, "repair: %s\n", broken);
    std::abort();
  }
  return 0;
}
