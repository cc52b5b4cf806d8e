#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bytes of one log line at most; the rest is left out and counted.
inline constexpr size_t kMaxLogLineBytes = 32 * 1024;

// Masks the personal numbers a text may hold, keeping enough of each to
// recognise it: identity numbers (18 characters, or the older 15 digits,
// with a birth date in them) keep their first six and last four (three)
// characters ("110105********001X"), mobile numbers (11 digits from "13" to
// "19") their first three and last four ("138****8000"), bank accounts (16
// to 19 digits) their first four and last four. Only whole runs of digits
// count: a run within a word or a longer number is left as it is.
std::string maskPersonalNumbers(std::string_view text);

// The value masked as above when it is, as a whole, an identity, mobile or
// bank account number; no value otherwise.
std::optional<std::string> maskedPersonalNumber(std::string_view value);

// The line cut to kMaxLogLineBytes (at a character's start) with the number
// of bytes left out, counting `alreadyLeftOut` that never reached it.
std::string boundedLine(std::string line, size_t alreadyLeftOut = 0);

}  // namespace platform
