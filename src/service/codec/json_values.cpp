/*
 * Converts between JSON text and values, and reads loosely typed values with a fallback instead of
 * a type error. Parsing reports failure as no value. stringMember looks up through member, whose
 * null for an absent name then fails the string test and gives an empty string.
 */
#include "service/codec/json_values.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/foundation/json_depth.h"

namespace service {

std::string compactJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Text nested deeper than platform::kMaxJsonDepth is not JSON either.
std::optional<nlohmann::json> parseJson(std::string_view text) {
  if (!platform::jsonTextDepthWithin(text)) return std::nullopt;
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

int64_t integerValue(const nlohmann::json& value) {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    return u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                             : int64_t(u);
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isnan(d)) return 0;
    // The bounds sit just inside the int64_t range (about 9.223e18), because casting a double
    // outside it is undefined; 9.21e18 therefore already gives the maximum.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (!value.is_string()) return 0;
  const auto& s = value.get_ref<const std::string&>();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    const int digit = s[i] - '0';
    // Tested before multiplying, so n never overflows: at n = 922337203685477580 a digit 7 still
    // fits, while 8 returns the limit for the sign.
    if (n > (std::numeric_limits<int64_t>::max() - digit) / 10)
      return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    n = n * 10 + digit;
  }
  return negative ? -n : n;
}

std::string textValue(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null() || value.is_discarded()) return {};
  return compactJson(value);
}

const nlohmann::json& member(const nlohmann::json& object, std::string_view name) {
  // Static, so the returned reference outlives the call; a found member's reference is valid only
  // while the caller's object lives unchanged.
  static const nlohmann::json kNull;
  if (!object.is_object()) return kNull;
  auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

std::string stringMember(const nlohmann::json& object, std::string_view name) {
  const auto& value = member(object, name);
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace service
