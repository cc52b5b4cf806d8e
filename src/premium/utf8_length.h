#pragma once

#include <cstddef>
#include <string>

// The number of characters of a UTF-8 text (its bytes that begin one).
inline size_t utf8Length(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}
