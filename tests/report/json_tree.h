// A small JSON reader for the report tests: the whole document as a tree, looked up by
// slash-separated paths ("players/0/start_scores/1/average/mean").
#pragma once
#include <string>
#include <utility>
#include <vector>

struct json_node {
  enum kind_t { null_v, bool_v, number_v, string_v, array_v, object_v } kind = null_v;
  bool boolean = false;
  double number = 0;
  std::string text;  // string value, or the number as written
  std::vector<json_node> items;                             // array
  std::vector<std::pair<std::string, json_node>> members;   // object, in document order
};

// Parses text; false (with the byte offset in error) when it is not one JSON value.
bool json_parse(const std::string &text, json_node *root, std::string *error);

// The node at path, or nullptr.
const json_node *json_find(const json_node &root, const std::string &path);

// Calls visit(path, node) for every leaf (not array or object) below root.
template <typename F>
void json_leaves(const json_node &n, const std::string &path, F &&visit) {
  if (n.kind == json_node::array_v) {
    for (size_t i = 0; i < n.items.size(); ++i)
      json_leaves(n.items[i], path + (path.empty() ? "" : "/") + std::to_string(i), visit);
  } else if (n.kind == json_node::object_v) {
    for (const auto &m : n.members)
      json_leaves(m.second, path + (path.empty() ? "" : "/") + m.first, visit);
  } else {
    visit(path, n);
  }
}
