// Scores as a darts player knows them, and a score typed at the console. A visit of three darts
// scores 0 to 180, and some totals no three darts can make; a checkout (the score equal to what
// is left) ends on a double, so it is at most 170 and some totals below it cannot be finished.
// A possible visit that equals what is left but cannot finish it is thrown all the same: the
// host enters it as a bust.
#pragma once
#include <string>

// Whether three darts can score total (0 to 180, less the totals no three darts make).
bool darts_possible_visit(int total);
// Whether three darts can finish total on a double (2 to 170, less the totals they cannot).
bool darts_possible_checkout(int total);

enum typed_kind {
  TYPED_SCORE,    // *score holds a score to enter (a bust is entered as the host does)
  TYPED_QUIT,     // "q" or "quit": end the game
  TYPED_REFUSED,  // not a score; *why says why, for the person to type again
};

// Reads one line as typed (surrounding white space and the line end are ignored). Only what
// no visit can score is refused; what is left decides nothing here (see game_enter_score).
typed_kind typed_score_read(const char *line, int *score, std::string *why);
