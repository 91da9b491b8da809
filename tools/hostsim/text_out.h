// Text for the reports hostsim prints: printf-style appending to a std::string, and the plural
// ending of a count.
#pragma once
#include <string>

void appendf(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));

// "s" unless n is 1: "%d leg%s", n, plural(n).
const char *plural(long n);
