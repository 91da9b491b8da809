// Timing helpers shared by the benchmarks: a wall clock, the median of several runs, the raw
// read that every bench compares the plug-in against, and the line that tells whether a figure
// meets its target.
#pragma once
#include <string>
#include <vector>

double now_seconds();
double median(std::vector<double> v);

// Lists "*.csv" in folder as the folder scan does and reads every file whole into memory the
// same way (CreateFileA, one ReadFile); returns the bytes read.
long long raw_read(const std::string &folder);

// Prints "<what>: <value><unit> (target <= <limit><unit>): met" or "...: MISSED", the numbers
// with the given decimals; returns 1 when value <= limit. A value that is not a number misses.
int report_at_most(const char *what, double value, double limit, int decimals, const char *unit);

// The same for a target range: met when low <= value <= high.
int report_within(const char *what, double value, double low, double high, int decimals,
                  const char *unit);
