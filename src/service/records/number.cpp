/*
 * Builds a Number from JSON or text and reads it back as integer, double or text. The stored JSON
 * value remembers whether it is unsigned, signed or floating, and the readers branch on that to
 * keep integers out of double.
 */
#include "service/records/number.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "service/records/value_conversion.h"

std::optional<Number> Number::fromJson(const nlohmann::json& value) {
  // is_number_integer is also true for unsigned values, so this test comes first; otherwise values
  // above the int64_t maximum would wrap.
  if (value.is_number_unsigned()) return Number(value.get<uint64_t>());
  if (value.is_number_integer()) return Number(value.get<int64_t>());
  if (value.is_number_float()) return Number(value.get<double>());
  if (value.is_boolean()) return Number(int64_t(value.get<bool>() ? 1 : 0));
  return std::nullopt;
}

std::optional<Number> Number::fromText(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool plus = text.front() == '+';
  std::string_view digits = plus ? text.substr(1) : text;
  const char* end = digits.data() + digits.size();
  // One leading plus has been removed by now; "+", "++5" and "+-5" end here.
  if (digits.empty() || digits.front() == '+' || (plus && digits.front() == '-'))
    return std::nullopt;
  if (digits.front() != '-') {
    uint64_t u = 0;
    auto r = std::from_chars(digits.data(), end, u);
    if (r.ec == std::errc() && r.ptr == end) {
      // Stored signed when it fits; 9223372036854775808, one above the maximum, stays unsigned.
      if (u <= uint64_t(std::numeric_limits<int64_t>::max())) return Number(int64_t(u));
      return Number(u);
    }
  } else {
    int64_t i = 0;
    auto r = std::from_chars(digits.data(), end, i);
    if (r.ec == std::errc() && r.ptr == end) return Number(i);
  }
  // Reached by fractions, exponents and integers too long for 64 bits. from_chars also reads "inf"
  // and "nan", hence the isfinite test.
  double d = 0;
  auto r = std::from_chars(digits.data(), end, d);
  if (r.ec == std::errc() && r.ptr == end && std::isfinite(d)) return Number(d);
  return std::nullopt;
}

int64_t Number::int64Value() const {
  if (value_.is_number_unsigned()) {
    uint64_t u = value_.get<uint64_t>();
    return u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                             : int64_t(u);
  }
  if (value_.is_number_integer()) return value_.get<int64_t>();
  return record_values::clampToInt64(value_.get<double>());
}

double Number::doubleValue() const {
  return value_.get<double>();
}

std::string Number::decimalText() const {
  // dump would write 3.0 as "3.0", not "3".
  if (value_.is_number_float()) return record_values::realText(value_.get<double>());
  return value_.dump();
}
