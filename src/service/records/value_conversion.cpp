/*
 * Turns JSON values and raw text into the plain values of record fields. The JSON converters
 * branch on the type: for integers, reals and booleans, strings go to lenient readers that fall
 * back to 0 or false, while other values pass through Number::fromJson, whose empty result becomes
 * no value. The readers skip blanks before taking a sign, because the sign is looked for only at
 * the very front.
 */
#include "service/records/value_conversion.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace record_values {

namespace {

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  return text;
}

// Takes an optional sign off the front; true for "-".
bool takeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

}  // namespace

int64_t leadingInteger(std::string_view text) {
  text = skipBlanks(text);
  bool negative = takeSign(text);
  // Accumulate as a negative value so that the lowest integer fits.
  int64_t value = 0;
  const int64_t lowest = std::numeric_limits<int64_t>::min();
  for (char c : text) {
    if (c < '0' || c > '9') break;
    int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. With value at
    // -922337203685477580, digit 8 gives a limit of -922337203685477580 and passes, reaching
    // exactly the lowest integer; digit 9 gives -922337203685477579 and clamps.
    if (value < (lowest + digit) / 10) {
      return negative ? lowest : std::numeric_limits<int64_t>::max();
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // The lowest integer has no positive counterpart, so "9223372036854775808" clamps here instead
  // of overflowing on negation.
  return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

double leadingReal(std::string_view text) {
  text = skipBlanks(text);
  // from_chars accepts no leading "+", so the sign is taken off first and put back at the end.
  bool negative = takeSign(text);
  double value = 0;
  auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars leaves value untouched when out of range; strtod turns "1e999" into infinity and
  // "1e-999" into 0.
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small: the C library knows which way to round.
    value = std::strtod(std::string(text).c_str(), nullptr);
  } else if (result.ec != std::errc() || !std::isfinite(value)) {
    // No number at the start, or "inf"/"nan" spelt out.
    value = 0;
  }
  return negative ? -value : value;
}

bool textTruth(std::string_view text) {
  text = skipBlanks(text);
  takeSign(text);
  while (!text.empty() && text.front() == '0') text.remove_prefix(1);
  if (text.empty()) return false;
  char c = text.front();
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

int64_t clampToInt64(double value) {
  // NaN compares false with both bounds below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // This literal rounds to 2^63 as a double, one past the largest integer, so equality must clamp
  // too.
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

std::string realText(double value) {
  // Below 1e15 a double holds every integer exactly and the cast cannot overflow.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<std::string> toText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return std::string(value.get<bool>() ? "1" : "0");
  if (auto number = Number::fromJson(value)) return number->decimalText();
  return std::nullopt;
}

std::optional<int64_t> toInteger(const nlohmann::json& value) {
  if (value.is_string()) return leadingInteger(value.get_ref<const std::string&>());
  if (auto number = Number::fromJson(value)) return number->int64Value();
  return std::nullopt;
}

std::optional<double> toReal(const nlohmann::json& value) {
  if (value.is_string()) return leadingReal(value.get_ref<const std::string&>());
  if (auto number = Number::fromJson(value)) return number->doubleValue();
  return std::nullopt;
}

std::optional<bool> toBoolean(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) return textTruth(value.get_ref<const std::string&>());
  if (auto number = Number::fromJson(value)) return number->doubleValue() != 0;
  return std::nullopt;
}

std::optional<Number> toNumber(const nlohmann::json& value) {
  if (value.is_string()) return Number::fromText(value.get_ref<const std::string&>());
  return Number::fromJson(value);
}

}  // namespace record_values
