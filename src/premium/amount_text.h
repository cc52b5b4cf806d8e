#pragma once

#include <string>

namespace premium {

// The sum of two amounts written as decimal texts ("1234.56" + "0"), exact
// to the millionth, written as the screens write amounts: without trailing
// zeros after the point ("1234.56", "1235"). Each text is read as far as it
// is a number (a leading sign, digits, a point and digits); a text without
// one counts as 0.
std::string sumOfAmounts(const std::string& a, const std::string& b);

}  // namespace premium
