#include "tools/report/report_repairs.h"

namespace {
void escaped(const std::string &text, std::string *out) {
  for (char c : text) {
    switch (c) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      default: *out += c;
    }
  }
}
}  // namespace

void append_repairs_html(const report_repairs &repairs, std::string *out) {
  if (repairs.rows.empty()) return;
  *out += "<h2 id=\"repairs\">";
  escaped(repairs.heading, out);
  *out += "</h2>\n<p class=\"repairs\">";
  escaped(repairs.intro, out);
  *out += "</p>\n<table class=\"repairs\"><thead><tr><th>";
  escaped(repairs.file_head, out);
  *out += "</th><th>";
  escaped(repairs.changes_head, out);
  *out += "</th><th>";
  escaped(repairs.legs_head, out);
  *out += "</th></tr></thead>\n<tbody>\n";
  for (const report_repair_row &row : repairs.rows) {
    *out += "<tr><td>";
    escaped(row.file, out);
    *out += "</td><td><ul style=\"margin:0;padding-left:1.2em\">";
    for (const std::string &change : row.changes) {
      *out += "<li>";
      escaped(change, out);
      *out += "</li>";
    }
    *out += "</ul></td><td>" + std::to_string(row.legs_before) + " / " +
            std::to_string(row.legs_after) + "</td></tr>\n";
  }
  *out += "</tbody></table>\n";
}
