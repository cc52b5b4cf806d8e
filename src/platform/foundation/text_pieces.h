#pragma once

// Small pieces of text work done in many places, in one: ASCII's lower
// case, blanks trimmed, and where a UTF-8 text may be cut or counted.
// Bytes past ASCII are left as they are (a UTF-8 character is never
// lower-cased or trimmed in part).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

// Space, tab, the line ends, form feed and vertical tab.
inline constexpr std::string_view kBlanks = " \t\n\r\f\v";

// `text` without the `blanks` at its ends.
inline std::string_view trimmed(std::string_view text, std::string_view blanks = kBlanks) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether a byte continues a UTF-8 character rather than beginning one.
inline bool continuesUtf8(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where the character that holds byte `at` begins (`at` itself when a
// character begins there, or it is the end); never before 0.
inline size_t utf8CharacterStart(std::string_view text, size_t at) {
  while (at > 0 && at < text.size() && continuesUtf8(text[at])) --at;
  return at;
}

// The characters of a UTF-8 text (the bytes that begin one).
inline size_t utf8Characters(std::string_view text) {
  size_t count = 0;
  for (const char c : text) count += !continuesUtf8(c);
  return count;
}

// Where the first `count` characters of a UTF-8 text end (its size when it
// has no more).
inline size_t utf8HeadEnd(std::string_view text, size_t count) {
  size_t at = 0;
  for (; at < text.size() && count > 0; --count) {
    ++at;
    while (at < text.size() && continuesUtf8(text[at])) ++at;
  }
  return at;
}

// Where the last `count` characters of a UTF-8 text begin (0 when it has
// no more).
inline size_t utf8TailStart(std::string_view text, size_t count) {
  size_t at = text.size();
  while (count > 0 && at > 0) {
    --at;
    if (!continuesUtf8(text[at])) --count;
  }
  return at;
}

}  // namespace platform
