// printf-style appending to a std::string, for the reports hostsim prints.
#pragma once
#include <string>

void appendf(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
