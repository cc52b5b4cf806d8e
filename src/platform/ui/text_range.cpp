/*
 * Converts between positions counted in UTF-16 units and byte offsets into UTF-8 text, and cuts or
 * replaces text by such positions. The functions walk the text from its start, one sequenceAt step
 * at a time, and keep no state, so a lookup costs time in proportion to the bytes it passes.
 * Sharing that step makes them agree on where characters begin, in malformed text too.
 */
#include "platform/ui/text_range.h"

#include <algorithm>

namespace platform::ui {

namespace {

// The length in bytes of the UTF-8 sequence at text[i] (1 for a stray byte)
// and the UTF-16 units it stands for.
std::pair<size_t, size_t> sequenceAt(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // Stays 1 for bytes that start no sequence here: 0x80 to 0xC1, and 0xF8 upwards.
  size_t bytes = 1;
  if (lead >= 0xF0 && lead < 0xF8)
    bytes = 4;
  else if (lead >= 0xE0)
    bytes = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC2)
    bytes = 2;
  // A sequence cut off by the text's end counts byte by byte, so a walk never steps past the end.
  if (i + bytes > text.size()) return {1, 1};
  for (size_t k = 1; k < bytes; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {1, 1};
  return {bytes, bytes == 4 ? 2 : 1};
}

}  // namespace

// A count that falls inside a two-unit character lands after it: 1 unit into a lone emoji gives
// byte 4.
size_t byteOffset(std::string_view text, size_t units) {
  size_t i = 0, counted = 0;
  while (i < text.size() && counted < units) {
    const auto [bytes, u] = sequenceAt(text, i);
    i += bytes;
    counted += u;
  }
  return i;
}

size_t utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const auto [bytes, u] = sequenceAt(text, i);
    i += bytes;
    units += u;
  }
  return units;
}

std::string replacingRange(std::string_view text, TextRange range, std::string_view replacement) {
  const size_t from = byteOffset(text, range.location);
  const size_t to = byteOffset(text, range.location + range.length);
  std::string out(text.substr(0, from));
  out += replacement;
  // Should location + length wrap round, to can fall before from; max then keeps the tail from
  // being doubled.
  out += text.substr(std::max(from, to));
  return out;
}

TextRange lastCharacterRange(std::string_view text) {
  if (text.empty()) return {};
  size_t i = 0, units = 0, lastUnits = 0;
  while (i < text.size()) {
    const auto [bytes, u] = sequenceAt(text, i);
    i += bytes;
    units += u;
    lastUnits = u;
  }
  return {units - lastUnits, lastUnits};
}

std::string substringInRange(std::string_view text, TextRange range) {
  const size_t from = byteOffset(text, range.location);
  const size_t to = byteOffset(text, range.location + range.length);
  return std::string(text.substr(from, to > from ? to - from : 0));
}

std::vector<size_t> characterBoundaries(std::string_view text) {
  std::vector<size_t> out{0};
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const auto [bytes, u] = sequenceAt(text, i);
    i += bytes;
    units += u;
    out.push_back(units);
  }
  return out;
}

std::vector<std::string> splitCharacters(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const size_t bytes = sequenceAt(text, i).first;
    out.emplace_back(text.substr(i, bytes));
    i += bytes;
  }
  return out;
}

}  // namespace platform::ui
