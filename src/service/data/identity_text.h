#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Small readers of the characters of an identity number.
namespace identity_text {

bool isAscii(std::string_view text);
bool allDigits(std::string_view text);
// The number that the text's leading digits spell (0 without any).
int64_t leadingDigits(std::string_view text);

}  // namespace identity_text

namespace identity_text {

// The text's length in UTF-16 units, as the platform counts characters, and
// the character that starts at a unit (0 when none starts there). A byte
// that does not belong to a UTF-8 sequence counts as one unit.
size_t utf16Length(std::string_view utf8);
char32_t characterAtUnit(std::string_view utf8, size_t unit);

}  // namespace identity_text
