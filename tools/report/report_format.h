// Appending numbers and escaped texts to an output buffer, for the HTML and JSON writers.
// Everything appends in place, so a report is built in one pass over its legs.
#pragma once
#include <cstdint>
#include <cstdio>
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
// The same, fit to stand inside an HTML <script> element: < > & escaped as \u003c ... too.
void append_script_json_string(std::string *out, const std::string &text);

// Where a writer appends its report: with a file, the text is written out in blocks as it
// grows, so a report of any size takes no more than a block or so of memory; without one
// (file null), the text is kept whole.
enum { kReportBlock = 1 << 20 };
struct report_output {
  std::string text;
  FILE *file;
  bool failed;  // a block could not be written
};

// Opens path for writing (created or replaced); 1 when it could be.
int32_t report_output_open(report_output *o, const char *path);
// Writes the text out when a block of it has grown; nothing without a file.
void report_output_block(report_output *o);
// Writes the rest and closes the file; 1 when every byte was written.
int32_t report_output_close(report_output *o);

// Writes data to path (created or replaced); 1 when every byte was written.
int32_t write_whole_file(const char *path, const std::string &data);
