// A score typed at the console, checked as a darts player knows scores: a visit of three darts
// scores 0 to 180, and some totals no three darts can make; a checkout (the score equal to what
// is left) ends on a double, so it is at most 170 and some totals below it cannot be finished.
#pragma once
#include <string>

enum typed_kind {
  TYPED_SCORE,    // *score holds a score to enter (a bust is entered as the host does)
  TYPED_QUIT,     // "q" or "quit": end the game
  TYPED_REFUSED,  // not a score; *why says why, for the person to type again
};

// Reads one line as typed (surrounding white space and the line end are ignored).
typed_kind typed_score_read(const char *line, int remaining, int *score, std::string *why);
