#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// Strict decoding: the length must be a multiple of 4 with the padding in
// place; any other character, a blank or a line break gives no value.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace platform
