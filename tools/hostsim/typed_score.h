// A score typed at the console, read by the darts rules (tools/darts). A possible visit that
// equals what is left but cannot finish it is thrown all the same: the host enters it as a bust.
#pragma once
#include <string>

#include "tools/darts/darts_scores.h"

enum typed_kind {
  TYPED_SCORE,    // *score holds a score to enter (a bust is entered as the host does)
  TYPED_QUIT,     // "q" or "quit": end the game
  TYPED_REFUSED,  // not a score; *why says why, for the person to type again
};

// Reads one line as typed (surrounding white space and the line end are ignored). Only what
// no visit can score is refused; what is left decides nothing here (see game_enter_score).
typed_kind typed_score_read(const char *line, int *score, std::string *why);
