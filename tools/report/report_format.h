// Appending numbers and escaped texts to an output buffer, for the HTML and JSON writers.
// Everything appends in place, so a report is built in one pass over its legs.
#pragma once
#include <cstdint>
#include <string>

void append_int(std::string *out, int64_t v);
// Averages are appended by leg_figures (append_average, append_leg_mean), from their exact
// fractions.
// Text (UTF-8) for HTML element content or a quoted attribute value: & < > " ' escaped.
void append_html_text(std::string *out, const std::string &text);
// A JSON string literal, quotes included; control characters escaped as \uXXXX.
void append_json_string(std::string *out, const std::string &text);
// The same, fit to stand inside an HTML <script> element: < > & escaped as \u003c ... too.
void append_script_json_string(std::string *out, const std::string &text);

// Writes data to path (created or replaced); 1 when every byte was written and the file closed.
// A file that could not be written whole is removed (report_file_win32.cpp, through the report
// writer's file-call table).
int32_t write_whole_file(const char *path, const std::string &data);
