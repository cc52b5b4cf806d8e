#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "service/records/number.h"

// How an answer member becomes the value of a record field. Every function
// answers no value when the member cannot give one (null, an object or an
// array for a single value); the field then keeps no value, or its old value
// for an integer, double or boolean field.
//
//   member      | text field      | integer field     | double field | boolean field | number field
//   ------------+-----------------+-------------------+--------------+---------------+-------------
//   "text"      | the text        | leading integer   | leading real | text's truth  | the number
//               |                 | of the text, or 0 | or 0         | (see below)   | it spells,
//               or none
//   12          | "12"            | 12                | 12.0         | true          | 12
//   12.5        | "12.5"          | 12 (cut to zero)  | 12.5         | true          | 12.5
//   true, false | "1", "0"        | 1, 0              | 1.0, 0.0     | true, false   | 1, 0
//   null        | none            | unchanged         | unchanged    | unchanged     | none
//
// A text's truth: after blanks, a sign and leading zeros, its first character
// is one of "YyTt" or a digit 1 to 9.
namespace record_values {

std::optional<std::string> toText(const nlohmann::json& value);
std::optional<int64_t> toInteger(const nlohmann::json& value);
std::optional<double> toReal(const nlohmann::json& value);
std::optional<bool> toBoolean(const nlohmann::json& value);
std::optional<Number> toNumber(const nlohmann::json& value);

// The integer that the text starts with, after blanks and an optional sign;
// 0 when it starts with no digit; clamped to the 64-bit range.
int64_t leadingInteger(std::string_view text);
// The same for a decimal number ("12.5abc" reads 12.5).
double leadingReal(std::string_view text);
bool textTruth(std::string_view text);

// A double cut toward zero and clamped to the 64-bit range (NaN reads 0).
int64_t clampToInt64(double value);
// The shortest text that reads back as the same double; integral values
// without a fraction ("3").
std::string realText(double value);

}  // namespace record_values
