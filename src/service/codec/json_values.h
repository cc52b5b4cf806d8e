#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Compact JSON: no blanks between tokens, non-ASCII characters as themselves
// (never "\u" escapes), invalid UTF-8 replaced rather than thrown.
std::string compactJson(const nlohmann::json& value);

// Parses without exceptions; no value for text that is not JSON.
std::optional<nlohmann::json> parseJson(std::string_view text);

// A member "read as an integer": a number (a fraction cut off), a boolean,
// or a text whose leading blanks, sign and digits give the number ("12abc"
// reads 12); anything else, or a missing member, reads 0.
int64_t integerValue(const nlohmann::json& value);

// A member "read as a text": texts as they are, integers in decimal, other
// numbers and booleans as JSON writes them; null or a missing member is "".
std::string textValue(const nlohmann::json& value);

// The member of an object when it is a text, else "".
std::string stringMember(const nlohmann::json& object, std::string_view name);

// The member of an object, or null when the value is not an object or has no
// such member.
const nlohmann::json& member(const nlohmann::json& object, std::string_view name);

}  // namespace service
