#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// A number as the answer gave it: an integer keeps every digit (also beyond
// the 53 bits a double holds), a fraction stays a double.
class Number {
 public:
  Number() : value_(0) {}
  explicit Number(int64_t value) : value_(value) {}
  explicit Number(uint64_t value) : value_(value) {}
  explicit Number(double value) : value_(value) {}

  // A JSON number (true and false count as 1 and 0); no value otherwise.
  static std::optional<Number> fromJson(const nlohmann::json& value);
  // A text that is, apart from surrounding blanks, one decimal number.
  static std::optional<Number> fromText(std::string_view text);

  bool isInteger() const { return !value_.is_number_float(); }
  // A fraction is cut toward zero; values beyond the range are clamped.
  int64_t int64Value() const;
  double doubleValue() const;
  // "%lld" of an integer with all its digits; the shortest exact text of a
  // fraction ("12.5"; "3" for 3.0).
  std::string decimalText() const;
  const nlohmann::json& json() const { return value_; }

  bool operator==(const Number& other) const { return value_ == other.value_; }

 private:
  nlohmann::json value_;
};
