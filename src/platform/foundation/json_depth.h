#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {

// How deep objects and arrays may nest in anything read from outside. Deeper
// text is malformed: nothing that walks a value (serialising, masking,
// copying) then recurses without bound.
inline constexpr int kMaxJsonDepth = 128;

// Whether the brackets of JSON-looking text nest at most `limit` deep
// (brackets inside strings do not count). One pass, constant stack.
bool jsonTextDepthWithin(std::string_view text, int limit = kMaxJsonDepth);

}  // namespace platform
