#pragma once

#include <string>
#include <string_view>

// The month text of the commission query: a year, "-" and a two-digit
// month.

// Whether an edit of the month field may happen: a deletion always; any
// other replacement must be one contiguous piece of "0123456789-" and may
// not bring a second "-".
bool acceptsMonthEdit(std::string_view text, std::string_view replacement);

// Exactly one "-" with two digits after it, 01 to 12; the part before it is
// not examined ("-05" passes).
bool examineTheDateString(std::string_view text);
