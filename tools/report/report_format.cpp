// Number and text formatting for the report writers.
#include "tools/report/report_format.h"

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
  out->append(plain, start);  // the rest of it
}
