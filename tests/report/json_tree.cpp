// Recursive-descent JSON reader (UTF-8 passes through; \u escapes of the ASCII range only,
// which is all the report writes).
#include "json_tree.h"

#include <cstdlib>
#include <cstring>

namespace {
struct parser {
  const std::string &s;
  size_t i;
  bool ok;

  void space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
  }
  bool take(char c) {
    space();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  bool word(const char *w) {
    size_t n = std::strlen(w);
    if (s.compare(i, n, w) != 0) return false;
    i += n;
    return true;
  }
  bool string(std::string *out) {
    if (!take('"')) return false;
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (i >= s.size()) return false;
      char e = s[i++];
      switch (e) {
        case '"': out->push_back('"'); break;
        case '\\': out->push_back('\\'); break;
        case '/': out->push_back('/'); break;
        case 'n': out->push_back('\n'); break;
        case 't': out->push_back('\t'); break;
        case 'r': out->push_back('\r'); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'u': {
          if (i + 4 > s.size()) return false;
          long v = std::strtol(s.substr(i, 4).c_str(), nullptr, 16);
          if (v >= 0x80) return false;
          out->push_back(static_cast<char>(v));
          i += 4;
          break;
        }
        default: return false;
      }
    }
    return take('"');
  }
  bool value(json_node *n) {
    space();
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == '{') {
      ++i;
      n->kind = json_node::object_v;
      if (take('}')) return true;
      do {
        std::string key;
        space();
        if (!string(&key) || !take(':')) return false;
        n->members.emplace_back(key, json_node());
        if (!value(&n->members.back().second)) return false;
      } while (take(','));
      return take('}');
    }
    if (c == '[') {
      ++i;
      n->kind = json_node::array_v;
      if (take(']')) return true;
      do {
        n->items.emplace_back();
        if (!value(&n->items.back())) return false;
      } while (take(','));
      return take(']');
    }
    if (c == '"') {
      n->kind = json_node::string_v;
      return string(&n->text);
    }
    if (word("true")) {
      n->kind = json_node::bool_v;
      n->boolean = true;
      return true;
    }
    if (word("false")) {
      n->kind = json_node::bool_v;
      return true;
    }
    if (word("null")) return true;
    size_t start = i;
    if (i < s.size() && s[i] == '-') ++i;
    while (i < s.size() && (std::strchr("0123456789.eE+-", s[i]) != nullptr)) ++i;
    if (i == start) return false;
    n->kind = json_node::number_v;
    n->text = s.substr(start, i - start);
    char *end = nullptr;
    n->number = std::strtod(n->text.c_str(), &end);
    return end && *end == 0;
  }
};
}  // namespace

bool json_parse(const std::string &text, json_node *root, std::string *error) {
  parser p{text, 0, true};
  *root = json_node();
  bool ok = p.value(root);
  p.space();
  if (ok && p.i == text.size()) return true;
  if (error) *error = "not JSON at byte " + std::to_string(p.i);
  return false;
}

const json_node *json_find(const json_node &root, const std::string &path) {
  const json_node *n = &root;
  size_t at = 0;
  while (at < path.size()) {
    size_t slash = path.find('/', at);
    std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    at = slash == std::string::npos ? path.size() : slash + 1;
    if (n->kind == json_node::object_v) {
      const json_node *next = nullptr;
      for (const auto &m : n->members)
        if (m.first == part) next = &m.second;
      if (!next) return nullptr;
      n = next;
    } else if (n->kind == json_node::array_v) {
      if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return nullptr;
      size_t k = std::strtoul(part.c_str(), nullptr, 10);
      if (k >= n->items.size()) return nullptr;
      n = &n->items[k];
    } else {
      return nullptr;
    }
  }
  return n;
}
