// ANSI code page conversions through the Win32 API.
#include <windows.h>

#include <vector>

#include "tools/report/ansi_text.h"

namespace {
bool is_ascii(const char *s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}
}  // namespace

void append_ansi_as_utf8(const char *s, size_t n, std::string *out) {
  if (n == 0) return;
  if (is_ascii(s, n)) {
    out->append(s, n);
    return;
  }
  int len = static_cast<int>(n);
  int wide_len = MultiByteToWideChar(CP_ACP, 0, s, len, nullptr, 0);
  if (wide_len <= 0) return;
  std::vector<wchar_t> wide(static_cast<size_t>(wide_len));
  MultiByteToWideChar(CP_ACP, 0, s, len, wide.data(), wide_len);
  int utf8_len = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, nullptr, 0, nullptr, nullptr);
  if (utf8_len <= 0) return;
  size_t at = out->size();
  out->resize(at + static_cast<size_t>(utf8_len));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, &(*out)[at], utf8_len, nullptr, nullptr);
}

std::string ansi_case_key(const char *s, size_t n) {
  std::string key(s, n);
  if (is_ascii(s, n)) {
    for (char &c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  } else if (n > 0) {
    CharLowerBuffA(key.data(), static_cast<DWORD>(n));
  }
  return key;
}
