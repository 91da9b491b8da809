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
  bool negative = v < 0;
  int64_t units = static_cast<int64_t>(std::llround(std::fabs(v) * static_cast<double>(scale[decimals])));
  if (negative && units != 0) out->push_back('-');
  append_int(out, units / scale[decimals]);
  if (decimals == 0) return;
  out->push_back('.');
  int64_t frac = units % scale[decimals];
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
  out->append(text.substr(start));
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
  out->append(text.substr(start));
  out->push_back('"');
}

int32_t write_whole_file(const char *path, const std::string &data) {
  FILE *f = std::fopen(path, "wb");
  if (!f) return 0;
  size_t written = data.empty() ? 0 : std::fwrite(data.data(), 1, data.size(), f);
  int closed = std::fclose(f);
  return written == data.size() && closed == 0 ? 1 : 0;
}
