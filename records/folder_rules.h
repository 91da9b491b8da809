// The rules of the folder listing that need no platform call: which entries of a listing are
// match files, and whether a pattern or a path fits the platform's 260-byte path buffers.
#pragma once
#include <cstddef>
#include <cstdint>

enum { MATCH_PATH_SIZE = 260 };  // MAX_PATH: a path's bytes and its NUL

// The tail put after the folder to list its match files.
#define MATCH_PATTERN_TAIL "\\*.csv"

// 1 when "<folder>\*.csv" and its NUL fit in MATCH_PATH_SIZE bytes.
int32_t match_pattern_fits(size_t folder_length);

// Length of "<folder>\<name>" without its NUL.
size_t match_path_length(size_t folder_length, size_t name_length);

// 1 when "<folder>\<name>" and its NUL fit in MATCH_PATH_SIZE bytes.
int32_t match_path_fits(size_t folder_length, size_t name_length);

// 1 when a listed entry's long name ends in ".csv", in any case. The pattern "*.csv" also
// matches through 8.3 short names ("league.csv~" as "LEAGUE~1.CSV"); such entries are not
// match files. A trailing ".csv" can't be the second byte of a double-byte character: "." is
// never one, so the test reads single bytes in every code page the system may use.
int32_t match_long_name_is_csv(const char *name);

// 1 when a name given by the ANSI listing holds "?": a character the system's code page can't
// represent was replaced (no file name can hold "?" itself), so the file can't be opened by it.
int32_t match_name_lost_characters(const char *name);
