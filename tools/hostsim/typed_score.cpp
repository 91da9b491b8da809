#include "tools/hostsim/typed_score.h"

#include <cstring>

namespace {
// Totals below 180 that no three darts make.
const int kNoVisit[] = {179, 178, 176, 175, 173, 172, 169, 166, 163};
// Totals of at most 170 that three darts cannot finish on a double.
const int kNoCheckout[] = {169, 168, 166, 165, 163, 162, 159};

bool listed(const int *list, size_t n, int v) {
  for (size_t i = 0; i < n; ++i)
    if (list[i] == v) return true;
  return false;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

bool darts_possible_visit(int total) {
  return total >= 0 && total <= 180 &&
         !listed(kNoVisit, sizeof kNoVisit / sizeof kNoVisit[0], total);
}

bool darts_possible_checkout(int total) {
  return total >= 2 && total <= 170 &&
         !listed(kNoCheckout, sizeof kNoCheckout / sizeof kNoCheckout[0], total);
}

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
