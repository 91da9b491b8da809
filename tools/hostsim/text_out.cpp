#include "tools/hostsim/text_out.h"

#include <cstdarg>
#include <cstdio>

void appendf(std::string *out, const char *format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  *out += text;
}
