// Appending numbers and escaped texts to an output buffer, for the HTML and JSON writers.
// Everything appends in place, so a report is built in one pass over its legs.
#pragma once
#include <cstdint>
#include <string>

void append_int(std::string *out, int64_t v);
// v with exactly `decimals` digits after the point (0..6), rounded half away from zero.
void append_fixed(std::string *out, double v, int decimals);
// units / 10^decimals with exactly `decimals` digits after the point (0..6).
void append_scaled(std::string *out, int64_t units, int decimals);
// Text (UTF-8) for HTML element content or a quoted attribute value: & < > " ' escaped.
void append_html_text(std::string *out, const std::string &text);
// A JSON string literal, quotes included; control characters escaped as \uXXXX.
void append_json_string(std::string *out, const std::string &text);

// Writes data to path (created or replaced); 1 when every byte was written.
int32_t write_whole_file(const char *path, const std::string &data);
