// Scores as a darts player knows them. A visit of three darts scores 0 to 180, and some totals
// no three darts make; a checkout (the score equal to what is left) ends on a double or the
// bull, so it is at most 170 and some totals below it cannot be finished. The folder report
// flags recorded legs by these rules and the simulated host takes typed scores by them.
#pragma once

// Whether three darts can score total (each dart 0, 1-20, a double, a treble, 25 or 50).
bool darts_possible_visit(int total);
// Whether three darts or fewer can score total with the last on a double or the bull.
bool darts_possible_checkout(int total);
