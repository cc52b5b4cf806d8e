#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The mainland mobile number a phone text spells, as 11 digits ("1" and a
// second digit from 3 to 9): written as address books and people write it,
// with spaces, dashes, dots or brackets between the digits and an optional
// "+86", "0086" or "86" in front. No value for anything else: a landline,
// letters, a number too short or too long.
std::optional<std::string> mobileNumberOf(std::string_view text);

}  // namespace platform
