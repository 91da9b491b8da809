// The sets of visits and checkouts that darts can score, built once from the board's segments.
#include "tools/darts/darts_scores.h"

namespace {
enum { kMostVisit = 180, kMostCheckout = 170 };

struct score_sets {
  bool visit[kMostVisit + 1];
  bool checkout[kMostCheckout + 1];
};

// Every score one dart can make, a miss included.
int dart_scores(int *out) {
  int n = 0;
  out[n++] = 0;
  for (int s = 1; s <= 20; ++s) {
    out[n++] = s;
    out[n++] = 2 * s;
    out[n++] = 3 * s;
  }
  out[n++] = 25;
  out[n++] = 50;
  return n;
}

score_sets build_sets() {
  score_sets found = {};
  int darts[64];
  int n = dart_scores(darts);
  int doubles[21];
  for (int s = 1; s <= 20; ++s) doubles[s - 1] = 2 * s;
  doubles[20] = 50;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      for (int c = 0; c < n; ++c) {
        int total = darts[a] + darts[b] + darts[c];
        if (total <= kMostVisit) found.visit[total] = true;
      }
      // Two darts (a miss among them) and then a double.
      for (int d = 0; d < 21; ++d) {
        int total = darts[a] + darts[b] + doubles[d];
        if (total <= kMostCheckout) found.checkout[total] = true;
      }
    }
  return found;
}

const score_sets &sets() {
  static const score_sets s = build_sets();
  return s;
}
}  // namespace

bool darts_possible_visit(int total) { return total >= 0 && total <= kMostVisit && sets().visit[total]; }

bool darts_possible_checkout(int total) {
  if (total < 2 || total > kMostCheckout) return false;
  // cppcheck-suppress arrayIndexOutOfBoundsCond ; total is within the table, checked above
  return sets().checkout[total];
}
