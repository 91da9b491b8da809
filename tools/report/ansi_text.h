// Texts in the system's ANSI code page, as the match files and the file system give them.
#pragma once
#include <cstddef>
#include <string>

// Appends the ANSI text s[0..n) to out as UTF-8 (through UTF-16). ASCII is copied as it is.
void append_ansi_as_utf8(const char *s, size_t n, std::string *out);

// The key under which two names are the same player: the text with its case folded in the
// ANSI code page, as the ghost compares names without regard to case.
std::string ansi_case_key(const char *s, size_t n);
