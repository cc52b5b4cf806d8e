/*
 * Adds two decimal texts in whole millionths, so no binary rounding enters the sum. millionthsOf
 * turns each text into a signed integer, and sumOfAmounts adds the two and writes the result back
 * as text.
 */
#include "premium/amount_text.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace premium {

namespace {

constexpr int kPlaces = 6;
constexpr int64_t kUnit = 1000000;  // 10^kPlaces
// Beyond this a sum could overflow: such amounts are no premium.
constexpr int64_t kLargestWhole = 1000000000000;

// The amount in millionths.
int64_t millionthsOf(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t whole = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    if (whole < kLargestWhole) whole = whole * 10 + (text[i] - '0');
  int64_t fraction = 0;
  int places = 0;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      if (places < kPlaces) {
        // Digits past the sixth place are dropped, not rounded: "0.1234567" gives 123456.
        fraction = fraction * 10 + (text[i] - '0');
        ++places;
      }
  // Scales a short fraction up to millionths: ".5" becomes 500000.
  for (; places < kPlaces; ++places) fraction *= 10;
  const int64_t value = whole * kUnit + fraction;
  return negative ? -value : value;
}

}  // namespace

std::string sumOfAmounts(const std::string& a, const std::string& b) {
  const int64_t sum = millionthsOf(a) + millionthsOf(b);
  const uint64_t magnitude = static_cast<uint64_t>(sum < 0 ? -sum : sum);
  // The sign is written separately, since the whole part alone would lose it: -500000 splits into
  // 0 and 500000 and must give "-0.5".
  std::string text = (sum < 0 ? "-" : "") + std::to_string(magnitude / kUnit);
  std::string fraction = std::to_string(magnitude % kUnit);
  // Restores the leading zeros before the trailing ones are cut: 1000050 leaves "50", which
  // becomes "000050" and then "1.00005".
  fraction.insert(0, kPlaces - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace premium
