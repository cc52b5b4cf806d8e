#include "kit/color_process.h"

#include <string>

namespace {

using platform::ui::Color;

// The platform's white-space-and-newline set, as code points.
bool isBlank(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The text as UTF-16 code units, the way the colour rule counts characters.
// Bytes that are not UTF-8 count as one unit each (they never make a digit).
std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t cp = b;
    size_t len = 1;
    if (b >= 0xF0 && b <= 0xF4)
      len = 4, cp = b & 0x07;
    else if (b >= 0xE0)
      len = 3, cp = b & 0x0F;
    else if (b >= 0xC2 && b < 0xE0)
      len = 2, cp = b & 0x1F;
    bool valid = b < 0x80 || (len > 1 && i + len <= text.size());
    for (size_t k = 1; valid && k < len; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!valid) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

int hexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One pair read as a hexadecimal number: blanks before the first digit are
// skipped, reading stops at the first character that is no digit; a pair
// without any digit gives 0.
int readPair(char16_t first, char16_t second) {
  const char16_t pair[2] = {first, second};
  int i = 0;
  while (i < 2 && isBlank(pair[i])) ++i;
  int value = 0;
  for (; i < 2; ++i) {
    const int d = hexDigit(pair[i]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}

}  // namespace

Color Color_Process::colorWithHexString(std::optional<std::string_view> text) {
  if (!text) return Color::clearColor();
  std::u16string s = toUtf16(*text);
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && isBlank(s[begin])) ++begin;
  while (end > begin && isBlank(s[end - 1])) --end;
  s = s.substr(begin, end - begin);
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 'a' + 'A');
  if (s.size() < 6) return Color::clearColor();
  if (s.starts_with(u"0X")) s.erase(0, 2);
  if (s.starts_with(u"#")) s.erase(0, 1);
  if (s.size() != 6) return Color::clearColor();
  return Color::rgb(readPair(s[0], s[1]), readPair(s[2], s[3]), readPair(s[4], s[5]));
}
