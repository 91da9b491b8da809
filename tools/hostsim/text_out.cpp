#include "tools/hostsim/text_out.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void appendf(std::string *out, const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char text[512];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof text) {
    *out += text;
  } else if (n > 0) {
    // Longer than the buffer: printed again into a block of its size, never cut.
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    out->append(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

const char *plural(long n) { return n == 1 ? "" : "s"; }
