// Synthetic match archives for benchmarks: a folder of CSV match files with realistic legs,
// deterministic from a seed. Each file is one match between two players drawn from a fixed
// pool of a few hundred names; its legs are played out round by round (501 mostly, some 301
// and 701), the winner's checkout written in parentheses, every line ending in CR LF.
#pragma once
#include <cstdint>
#include <string>

struct archive_stats {
  int files;          // match files written
  int legs;           // won legs written (each leg has exactly one winner)
  int64_t bytes;      // total size of the files
  int legs_301, legs_501, legs_701;
};

// Number of distinct player names the generator draws from.
int archive_player_count();
// Name of player index i (0 <= i < archive_player_count()).
std::string archive_player_name(int i);

// Writes `legs` won legs spread as evenly as possible over `files` files named
// "match_00000.csv" ... into folder (which must exist). Returns 1 when every file was written.
int32_t generate_archive(const char *folder, int legs, int files, uint32_t seed,
                         archive_stats *stats);

// Creates (or empties) the folder %TEMP%\<name> and returns its path, "" on failure.
std::string make_temp_folder(const char *name);

// Deletes every file of folder and then the folder itself (no recursion).
void remove_folder(const std::string &folder);
