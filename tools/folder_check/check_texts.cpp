#include "tools/folder_check/check_texts.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
text_language g_language = text_language_english;

WORD language_id(text_language language) {
  return language == text_language_japanese ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                            : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

// The UTF-16 text of string id in the block of sixteen that holds it, in language.
std::wstring table_text(unsigned id, WORD language) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(6),  // RT_STRING
                                MAKEINTRESOURCEA((id >> 4) + 1), language);
  if (!found) return std::wstring();
  HGLOBAL loaded = LoadResource(module, found);
  const WCHAR *p = loaded ? static_cast<const WCHAR *>(LockResource(loaded)) : nullptr;
  if (!p) return std::wstring();
  // A block is sixteen counted strings in a row.
  for (unsigned i = 0; i < (id & 15); ++i) p += 1 + *p;
  return std::wstring(p + 1, p + 1 + *p);
}
}  // namespace

text_language user_text_language() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? text_language_japanese
                                                                    : text_language_english;
}

void set_check_language(text_language language) { g_language = language; }
text_language check_language() { return g_language; }

int parse_text_language(const char *text, text_language *language) {
  if (lstrcmpiA(text, "en") == 0) {
    *language = text_language_english;
    return 1;
  }
  if (lstrcmpiA(text, "ja") == 0) {
    *language = text_language_japanese;
    return 1;
  }
  return 0;
}

std::string check_text(unsigned id) {
  std::wstring wide = table_text(id, language_id(g_language));
  if (wide.empty() && g_language != text_language_english)
    wide = table_text(id, language_id(text_language_english));
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::string check_textf(unsigned id, ...) {
  std::string format = check_text(id);
  va_list args;
  va_start(args, id);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format.c_str(), args);
  va_end(args);
  std::string out;
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), again);
    out.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}
