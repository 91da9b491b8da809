/*
 * Times work with the performance counter, reduces several runs to their median and judges a
 * figure against its target. The judging functions print one line and return 1 or 0, so a caller
 * can add up the misses; raw_read is the plain file reading that callers time for comparison.
 */
#include "bench/support/measure.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

double now_seconds() {
  static LARGE_INTEGER frequency;
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// v must not be empty. It is a copy, so sorting leaves the caller's order alone; an even count
// averages the middle two, so 1, 2, 4, 9 gives 3.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long long raw_read(const std::string &folder) {
  long long total = 0;
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((folder + "\\*.csv").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return 0;
  do {
    // In a do-while, continue still evaluates the condition, so the listing moves on to the next
    // entry.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string path = folder + "\\" + entry.cFileName;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) continue;
    DWORD size = GetFileSize(f, nullptr);
    char *text = static_cast<char *>(LocalAlloc(LMEM_FIXED, size + 1));
    DWORD got = 0;
    if (text && ReadFile(f, text, size, &got, nullptr)) {
      text[got] = 0;
      total += got;
    }
    CloseHandle(f);
    if (text) LocalFree(text);
  } while (FindNextFileA(listing, &entry));
  FindClose(listing);
  return total;
}

int report_at_most(const char *what, double value, double limit, int decimals, const char *unit) {
  // The unrounded value is compared: 1.504 against 1.5 prints as 1.50 with two decimals, yet
  // misses.
  const bool met = value <= limit;  // false for NaN too
  std::printf("%s: %.*f%s (target <= %.*f%s): %s\n", what, decimals, value, unit, decimals, limit,
              unit, met ? "met" : "MISSED");
  return met ? 1 : 0;
}

int report_within(const char *what, double value, double low, double high, int decimals,
                  const char *unit) {
  const bool met = value >= low && value <= high;
  std::printf("%s: %.*f%s (target %.*f to %.*f%s): %s\n", what, decimals, value, unit, decimals,
              low, decimals, high, unit, met ? "met" : "MISSED");
  return met ? 1 : 0;
}
