// Timing helpers shared by the benchmarks: a wall clock, the median of several runs, and the
// raw read that every bench compares the plug-in against.
#pragma once
#include <string>
#include <vector>

double now_seconds();
double median(std::vector<double> v);

// Lists "*.csv" in folder as the folder scan does and reads every file whole into memory the
// same way (CreateFileA, one ReadFile); returns the bytes read.
long long raw_read(const std::string &folder);
