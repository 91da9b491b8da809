// Compares a report page as a browser rendered it (the serialized DOM) with the JSON report of
// the same folder: every figure element (data-field, or data-f within a data-p row) must show
// the JSON value at its path, and every figure of the JSON must be shown.
//   dom_check DOM.html REPORT.json [--hostile] [--names FILE]
// --hostile: the page must show the title it was written with and nothing a hostile name
// would have done by running (an element it adds, a changed title).
// --names FILE: UTF-8 names, one a line, each of which must be shown as a player's name.
// Exit codes: 0 all equal, 1 a difference (each printed), 2 bad arguments or unreadable files.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "json_tree.h"

namespace {
bool read_file(const char *path, std::string *out) {
  FILE *f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  std::fclose(f);
  return true;
}

std::string unescape(const std::string &s) {
  static const struct {
    const char *entity;
    const char *text;
  } kEntities[] = {{"&amp;", "&"},  {"&lt;", "<"},   {"&gt;", ">"},
                   {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xc2\xa0"}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&') {
      for (const auto &e : kEntities) {
        size_t n = std::strlen(e.entity);
        if (s.compare(i, n, e.entity) == 0) {
          out += e.text;
          i += n;
          done = true;
          break;
        }
      }
    }
    if (!done) out.push_back(s[i++]);
  }
  return out;
}

// Value of attribute name inside the start tag tag, unescaped; false when absent.
bool attribute(const std::string &tag, const char *name, std::string *value) {
  std::string key = std::string(" ") + name + "=\"";
  size_t at = tag.find(key);
  if (at == std::string::npos) return false;
  at += key.size();
  size_t end = tag.find('"', at);
  if (end == std::string::npos) return false;
  *value = unescape(tag.substr(at, end - at));
  return true;
}

struct shown {
  std::string path, text;
};

// Every element with a figure: data-field holds its whole path; data-f a path relative to the
// data-p of the row it is in (the nearest data-p before it). The figure is the element's
// data-value, or else its text up to the next tag.
std::vector<shown> read_fields(const std::string &page) {
  // The text of scripts (the page's own code and data) is no figure shown: left out.
  std::string dom;
  for (size_t at = 0; at < page.size();) {
    size_t open = page.find("<script", at);
    size_t body = open == std::string::npos ? std::string::npos : page.find('>', open);
    size_t close = body == std::string::npos ? std::string::npos : page.find("</script>", body);
    if (close == std::string::npos) {
      dom.append(page, at, std::string::npos);
      break;
    }
    dom.append(page, at, body + 1 - at);
    at = close;
  }
  std::vector<shown> out;
  std::string row;
  for (size_t at = dom.find(" data-"); at != std::string::npos; at = dom.find(" data-", at + 1)) {
    bool whole = dom.compare(at, 13, " data-field=\"") == 0;
    bool relative = dom.compare(at, 9, " data-f=\"") == 0;
    if (dom.compare(at, 9, " data-p=\"") == 0) {
      size_t end = dom.find('"', at + 9);
      if (end == std::string::npos) break;
      row = unescape(dom.substr(at + 9, end - at - 9));
      continue;
    }
    if (!whole && !relative) continue;
    size_t open = dom.rfind('<', at), close = dom.find('>', at);
    if (open == std::string::npos || close == std::string::npos) break;
    std::string tag = dom.substr(open, close - open);
    shown s;
    attribute(tag, whole ? "data-field" : "data-f", &s.path);
    if (relative) s.path = row + s.path;
    if (!attribute(tag, "data-value", &s.text)) {
      size_t end = dom.find('<', close + 1);
      s.text = unescape(dom.substr(close + 1, end - close - 1));
    }
    out.push_back(s);
  }
  return out;
}

std::string as_text(const json_node &n) {
  switch (n.kind) {
    case json_node::bool_v: return n.boolean ? "true" : "false";
    case json_node::null_v: return "null";
    default: return n.text;
  }
}

bool equal(const json_node &n, const std::string &text) {
  switch (n.kind) {
    case json_node::string_v: return n.text == text;
    case json_node::bool_v: return text == (n.boolean ? "yes" : "no");
    case json_node::number_v: {
      char *end = nullptr;
      double v = std::strtod(text.c_str(), &end);
      if (text.empty() || *end) return false;
      // Averages are shown with two decimals, the JSON has four.
      const size_t point = text.find('.');
      if (n.text.find('.') != std::string::npos &&
          (point == std::string::npos || text.size() - point != 3))
        return false;
      return std::fabs(v - n.number) <= 0.0051;
    }
    case json_node::array_v: {
      std::string joined;
      for (size_t i = 0; i < n.items.size(); ++i) joined += (i ? " " : "") + as_text(n.items[i]);
      return joined == text;
    }
    default: return false;
  }
}

// Whether a JSON leaf is a figure the page must show: its path with indexes as '*'.
bool must_show(const std::string &path, const json_node &n) {
  static const std::set<std::string> kShown = {
      "folder", "legs", "files/*/name", "files/*/legs", "files/*/reason", "players/*/name",
      "players/*/start_scores/*/start_score", "players/*/start_scores/*/legs",
      "players/*/start_scores/*/average/mean", "players/*/start_scores/*/average/lowest",
      "players/*/start_scores/*/average/highest", "players/*/start_scores/*/first_9_average",
      "players/*/start_scores/*/best_leg_visits", "players/*/start_scores/*/average_leg_visits",
      "players/*/start_scores/*/checkout/highest", "players/*/start_scores/*/checkout/mean",
      "players/*/start_scores/*/visits_100_139", "players/*/start_scores/*/visits_140_179",
      "players/*/start_scores/*/visits_180", "players/*/start_scores/*/histogram/bins/*/legs",
      "players/*/legs/*/file", "players/*/legs/*/leg", "players/*/legs/*/start_score",
      "players/*/legs/*/visits", "players/*/legs/*/average", "players/*/legs/*/first_9_average",
      "players/*/legs/*/checkout", "players/*/legs/*/adds_up",
      "players/*/legs/*/thrown_as_recorded", "files/*/warnings/*"};
  if (n.kind == json_node::null_v) return false;
  // The count of legs that cannot have been thrown is shown when there are some.
  if (path == "legs_not_throwable") return n.text != "0";
  std::string pattern;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (!pattern.empty()) pattern += '/';
    pattern += part.find_first_not_of("0123456789") == std::string::npos ? "*" : part;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return kShown.count(pattern) > 0;
}

bool starts_at(const std::string &text, size_t at, const char *part) {
  return text.compare(at, std::strlen(part), part) == 0;
}

std::string element_text(const std::string &dom, const char *open_tag, const char *close_tag) {
  size_t a = dom.find(open_tag);
  if (a == std::string::npos) return std::string();
  a = dom.find('>', a) + 1;
  size_t b = dom.find(close_tag, a);
  return unescape(dom.substr(a, b - a));
}
}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && !std::strcmp(argv[1], "--help")) {
    std::printf("usage: dom_check DOM.html REPORT.json [--hostile] [--names FILE]\n");
    return 0;
  }
  bool hostile = false;
  const char *names_file = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--hostile")) {
      hostile = true;
    } else if (!std::strcmp(argv[i], "--names") && i + 1 < argc) {
      names_file = argv[++i];
    } else {
      std::fprintf(stderr, "dom_check: unexpected argument: %s\n", argv[i]);
      return 2;
    }
  }
  std::string dom, json_text, error;
  if (argc < 3 || !read_file(argv[1], &dom) || !read_file(argv[2], &json_text)) {
    std::fprintf(stderr, "usage: dom_check DOM.html REPORT.json [--hostile] [--names FILE]\n");
    return 2;
  }
  json_node root;
  if (!json_parse(json_text, &root, &error)) {
    std::fprintf(stderr, "dom_check: %s: %s\n", argv[2], error.c_str());
    return 2;
  }
  int differences = 0;
  std::vector<shown> fields = read_fields(dom);
  std::set<std::string> seen;
  std::multimap<std::string, std::string> names;
  for (const shown &s : fields) {
    seen.insert(s.path);
    // A histogram shows its bins' legs as one list: each is compared with bins/k/legs.
    const std::string bins = "/histogram/bins";
    if (s.path.size() > bins.size() &&
        s.path.compare(s.path.size() - bins.size(), bins.size(), bins) == 0) {
      const json_node *n = json_find(root, s.path);
      std::string joined;
      for (size_t k = 0; n && k < n->items.size(); ++k) {
        const json_node *legs = json_find(n->items[k], "legs");
        joined += (k ? " " : "") + (legs ? as_text(*legs) : std::string("?"));
        seen.insert(s.path + "/" + std::to_string(k) + "/legs");
      }
      if (!n || joined != s.text) {
        std::printf("%s: page shows \"%s\", JSON has \"%s\"\n", s.path.c_str(), s.text.c_str(),
                    joined.c_str());
        ++differences;
      }
      continue;
    }
    const json_node *n = json_find(root, s.path);
    if (!n) {
      std::printf("shown but not in the JSON: %s = \"%s\"\n", s.path.c_str(), s.text.c_str());
      ++differences;
    } else if (!equal(*n, s.text)) {
      std::printf("%s: page shows \"%s\", JSON has %s\n", s.path.c_str(), s.text.c_str(),
                  as_text(*n).c_str());
      ++differences;
    }
    if (s.path.size() > 5 && s.path.compare(s.path.size() - 5, 5, "/name") == 0 &&
        s.path.compare(0, 8, "players/") == 0)
      names.emplace(s.text, s.path);
  }
  size_t figures = 0;
  json_leaves(root, "", [&](const std::string &path, const json_node &n) {
    if (!must_show(path, n)) return;
    ++figures;
    if (!seen.count(path)) {
      std::printf("in the JSON but not shown: %s = %s\n", path.c_str(), as_text(n).c_str());
      ++differences;
    }
  });
  if (figures == 0) {
    std::printf("the JSON has no figures at all\n");
    ++differences;
  }
  if (names_file) {
    std::string list;
    if (!read_file(names_file, &list)) {
      std::fprintf(stderr, "dom_check: cannot read %s\n", names_file);
      return 2;
    }
    size_t at = 0;
    while (at < list.size()) {
      size_t end = list.find('\n', at);
      if (end == std::string::npos) end = list.size();
      std::string name = list.substr(at, end - at);
      if (!name.empty() && name.back() == '\r') name.pop_back();
      if (!name.empty() && !names.count(name)) {
        std::printf("player name not shown: %s\n", name.c_str());
        ++differences;
      }
      at = end + 1;
    }
  }
  if (hostile) {
    std::string title = element_text(dom, "<title", "</title>");
    if (title != "Know your ghost: match folder report") {
      std::printf("the page title changed to \"%s\"\n", title.c_str());
      ++differences;
    }
    // Scripts that run: the page's own, and the test's probe that opens every section. The
    // page's data (type="application/json") does not run.
    size_t scripts = 0;
    for (size_t at = dom.find("<script"); at != std::string::npos; at = dom.find("<script", at + 1))
      if (!starts_at(dom, at, "<script type=\"application/json\"") &&
          !starts_at(dom, at, "<script id=\"test-probe\">"))
        ++scripts;
    if (scripts != 1) {
      std::printf("%zu script elements that run; the page's own is the only one\n", scripts);
      ++differences;
    }
    const char *marks[] = {"<b id", "<img", "<svg onload", "<mark"};
    for (const char *m : marks)
      if (dom.find(m) != std::string::npos) {
        std::printf("a hostile name's element or attribute is in the page: %s\n", m);
        ++differences;
      }
  }
  std::printf("%zu figures shown, %zu in the JSON, %d differences\n", fields.size(), figures,
              differences);
  return differences ? 1 : 0;
}
