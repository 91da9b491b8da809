#include "tools/folder_check/encoding_warning.h"

#include <windows.h>

#include "tools/folder_check/check_texts.h"

namespace {
// name without a last lead byte whose second byte is missing: the host shows no character for
// it, and in the warning's text it would take the quote after it as its second byte.
std::string whole_characters(const std::string &name) {
  size_t i = 0;
  while (i < name.size()) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(name[i])) ? 2 : 1;
    if (i + step > name.size()) return name.substr(0, i);
    i += step;
  }
  return name;
}
}  // namespace

int looks_like_utf8(const std::string &text) {
  int multi = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t more;
    unsigned long code;
    unsigned long least;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      code = c & 0x1F;
      least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      code = c & 0x0F;
      least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      code = c & 0x07;
      least = 0x10000;
    } else {
      return 0;
    }
    for (size_t k = 1; k <= more; ++k) {
      if (i + k >= n) return 0;
      const unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return 0;
      code = (code << 6) | (t & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    ++multi;
    i += more + 1;
  }
  return multi > 0;
}

std::vector<std::string> utf8_name_warnings(const std::vector<std::string> &names) {
  std::vector<std::string> out;
  std::vector<std::string> seen;
  for (const std::string &name : names) {
    bool again = false;
    for (const std::string &s : seen) again = again || s == name;
    if (again || !looks_like_utf8(name)) continue;
    seen.push_back(name);
    out.push_back(check_textf(IDS_WARN_UTF8_NAME, 1, whole_characters(name).c_str()));
  }
  return out;
}
