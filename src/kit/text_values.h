#pragma once

#include <string_view>

// Numbers read from the start of a text the way the platform's text reading
// does it: blanks skipped, an optional sign, then as far as the number goes;
// 0 when no number starts the text.

// An integer, clamped to the 32-bit range ("12abc" is 12, "abc" is 0).
int leadingInt(std::string_view text);
// A floating-point number with an optional fraction and exponent
// ("1.5e3x" is 1500).
double leadingDouble(std::string_view text);
