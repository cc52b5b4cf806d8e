#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// A stretch of a text counted in UTF-16 code units, as the platform tells
// text delegates about edits: a Latin or Chinese character counts one, a
// character beyond the basic plane (most emoji) two. Texts themselves are
// UTF-8.
struct TextRange {
  size_t location = 0;
  size_t length = 0;
  bool operator==(const TextRange&) const = default;
};

// The text's length in UTF-16 code units (a byte that is not UTF-8 counts
// one).
size_t utf16Length(std::string_view text);
// The byte offset at which `units` UTF-16 units of the text have passed (the
// text's size at most).
size_t byteOffset(std::string_view text, size_t units);
// The text with range replaced; a range reaching past the end is cut at it.
std::string replacingRange(std::string_view text, TextRange range, std::string_view replacement);
// The range of the last character, empty for the empty text.
TextRange lastCharacterRange(std::string_view text);
// The part of the text in range (cut at its end).
std::string substringInRange(std::string_view text, TextRange range);
// Where the caret may stand: the UTF-16 offsets between characters, from 0
// to the text's length.
std::vector<size_t> characterBoundaries(std::string_view text);
// The characters of a text one by one, as a keyboard types them.
std::vector<std::string> splitCharacters(std::string_view text);

}  // namespace platform::ui
