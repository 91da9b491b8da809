#include "tools/hostsim/typed_score.h"

#include <cstring>

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

typed_kind typed_score_read(const char *line, int *score, std::string *why) {
  why->clear();
  *score = 0;
  const char *b = line;
  while (*b && is_space(*b)) ++b;
  const char *e = b + std::strlen(b);
  while (e > b && is_space(e[-1])) --e;
  std::string text(b, e);
  if (text == "q" || text == "Q" || text == "quit") return TYPED_QUIT;
  if (text.empty()) {
    *why = "type the score of your visit (0 to 180), or q to stop";
    return TYPED_REFUSED;
  }
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || v > 1000) {
      *why = "\"" + text + "\" is not a score: type digits only (0 to 180), or q to stop";
      return TYPED_REFUSED;
    }
    v = v * 10 + (c - '0');
  }
  if (v > 180) {
    *why = std::to_string(v) + " is more than three darts score (at most 180)";
    return TYPED_REFUSED;
  }
  if (!darts_possible_visit(v)) {
    *why = "no three darts score " + std::to_string(v);
    return TYPED_REFUSED;
  }
  *score = v;
  return TYPED_SCORE;
}
