/*
 * Byte-level and UTF-8 readers for short texts. The first three functions look at single bytes,
 * while utf16Length and characterAtUnit walk the text through decode, counting two units for a
 * code point above 0xFFFF. Since decode reports a length of at least one, both walks end even on
 * malformed text.
 */
#include "service/data/identity_text.h"

#include <utility>

namespace identity_text {

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool allDigits(std::string_view text) {
  // An empty text passes, so callers that need digits must check the length themselves.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int64_t leadingDigits(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    // The cap stops before the next step could overflow int64_t; digits after that point are
    // ignored.
    if (c < '0' || c > '9' || value > 100000000000000000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace identity_text

namespace identity_text {

namespace {

// Decodes the character at byte i: its code point and byte length (a stray
// byte reads as itself, one byte long).
std::pair<char32_t, size_t> decode(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (length == 0 || i + length > text.size()) return {lead, 1};
  // The mask strips the length bits from the lead byte: E7 94 B7 keeps 7, then takes in 0x14 and
  // 0x37, giving U+7537.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {lead, 1};
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  return {c, length};
}

}  // namespace

size_t utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    auto [c, length] = decode(utf8, i);
    units += c > 0xFFFF ? 2 : 1;
    i += length;
  }
  return units;
}

char32_t characterAtUnit(std::string_view utf8, size_t unit) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    auto [c, length] = decode(utf8, i);
    if (units == unit) return c;
    units += c > 0xFFFF ? 2 : 1;
    // The unit asked for was the second half of a surrogate pair.
    if (units > unit) return 0;
    i += length;
  }
  return 0;
}

}  // namespace identity_text
