/*
 * Converts amounts between yuan text and whole fen, so that sums can be kept as integers. fenOf
 * reads text strictly, while yuanText and yuanNumber write fen back.
 */
#include "money.h"

#include <cmath>

namespace agentsim {

namespace {

// Twelve digits of yuan are more than any premium or balance here.
constexpr size_t kMostYuanDigits = 12;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// "12.5" gives 1250 and "12.500" the same; "12.", ".5", "-5" and "12.505" give no value. The digit
// limit keeps the result far inside int64_t.
std::optional<int64_t> fenOf(std::string_view yuan) {
  const size_t point = yuan.find('.');
  const std::string_view whole = yuan.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : yuan.substr(point + 1);
  if (whole.empty() || whole.size() > kMostYuanDigits) return std::nullopt;
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  int64_t fen = 0;
  for (char c : whole) {
    if (!isDigit(c)) return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  for (size_t i = 0; i < fraction.size(); ++i) {
    if (!isDigit(fraction[i])) return std::nullopt;
    // Digits past the fen must be zeros: a part of a fen is no amount.
    if (i >= 2 && fraction[i] != '0') return std::nullopt;
  }
  const int tenths = fraction.size() > 0 ? fraction[0] - '0' : 0;
  const int hundredths = fraction.size() > 1 ? fraction[1] - '0' : 0;
  return fen * 100 + tenths * 10 + hundredths;
}

std::string yuanText(int64_t fen) {
  const bool negative = fen < 0;
  // Adding 1 before negating keeps the lowest int64_t from overflowing. For -5 the magnitude is 5
  // and the text "-0.05".
  const uint64_t magnitude =
      negative ? static_cast<uint64_t>(-(fen + 1)) + 1 : static_cast<uint64_t>(fen);
  const uint64_t cents = magnitude % 100;
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + (cents < 10 ? ".0" : ".") +
         std::to_string(cents);
}

// Whole yuan stay a JSON integer: 1200 gives 12, and 1250 gives 12.5.
nlohmann::json yuanNumber(int64_t fen) {
  if (fen % 100 == 0) return fen / 100;
  return static_cast<double>(fen) / 100;
}

}  // namespace agentsim
