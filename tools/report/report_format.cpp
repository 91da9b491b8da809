// Number and text formatting for the report writers.
#include "tools/report/report_format.h"

#include <cmath>
#include <cstdio>

void append_int(std::string *out, int64_t v) {
  char buf[24];
  char *end = buf + sizeof buf;
  char *p = end;
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) *--p = '-';
  out->append(p, static_cast<size_t>(end - p));
}

void append_fixed(std::string *out, double v, int decimals) {
  static const int64_t scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  if (!std::isfinite(v)) v = 0;
  int64_t units = static_cast<int64_t>(std::llround(std::fabs(v) * scale[decimals]));
  append_scaled(out, v < 0 ? -units : units, decimals);
}

void append_scaled(std::string *out, int64_t units, int decimals) {
  static const int64_t scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  uint64_t u = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  if (units < 0) out->push_back('-');
  append_int(out, static_cast<int64_t>(u / static_cast<uint64_t>(scale[decimals])));
  if (decimals == 0) return;
  out->push_back('.');
  uint64_t frac = u % static_cast<uint64_t>(scale[decimals]);
  char digits[8];
  for (int i = decimals - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  out->append(digits, static_cast<size_t>(decimals));
}

void append_html_text(std::string *out, const std::string &text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char *rep = nullptr;
    switch (text[i]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      case '\'': rep = "&#39;"; break;
      default: continue;
    }
    out->append(text, start, i - start);
    out->append(rep);
    start = i + 1;
  }
  out->append(text, start, std::string::npos);
}

void append_json_string(std::string *out, const std::string &text) {
  out->push_back('"');
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != '"' && c != '\\' && c >= 0x20) continue;
    out->append(text, start, i - start);
    if (c == '"') {
      out->append("\\\"");
    } else if (c == '\\') {
      out->append("\\\\");
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out->append(buf);
    }
    start = i + 1;
  }
  out->append(text, start, std::string::npos);
  out->push_back('"');
}

int32_t write_whole_file(const char *path, const std::string &data) {
  FILE *f = std::fopen(path, "wb");
  if (!f) return 0;
  size_t written = data.empty() ? 0 : std::fwrite(data.data(), 1, data.size(), f);
  int closed = std::fclose(f);
  return written == data.size() && closed == 0 ? 1 : 0;
}

void append_script_json_string(std::string *out, const std::string &text) {
  std::string plain;
  append_json_string(&plain, text);
  size_t start = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    const char *rep = nullptr;
    switch (plain[i]) {
      case '<': rep = "\\u003c"; break;
      case '>': rep = "\\u003e"; break;
      case '&': rep = "\\u0026"; break;
      default: continue;
    }
    out->append(plain, start, i - start);
    out->append(rep);
    start = i + 1;
  }
  out->append(plain, start, std::string::npos);
}

int32_t report_output_open(report_output *o, const char *path) {
  o->text.clear();
  o->failed = false;
  o->file = std::fopen(path, "wb");
  return o->file ? 1 : 0;
}

void report_output_block(report_output *o) {
  if (!o->file || o->text.size() < kReportBlock) return;
  if (std::fwrite(o->text.data(), 1, o->text.size(), o->file) != o->text.size()) o->failed = true;
  o->text.clear();
}

int32_t report_output_close(report_output *o) {
  if (!o->file) return 0;
  if (!o->text.empty() &&
      std::fwrite(o->text.data(), 1, o->text.size(), o->file) != o->text.size())
    o->failed = true;
  if (std::fclose(o->file) != 0) o->failed = true;
  o->file = nullptr;
  std::string().swap(o->text);
  return o->failed ? 0 : 1;
}
