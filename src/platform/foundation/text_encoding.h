#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Conversions between UTF-8 and the other encodings the application speaks.
// Every one reports failure as no value: bytes that are not valid in the
// source encoding, or characters the target cannot hold.
std::optional<std::string> utf8ToGb18030(std::string_view utf8);
std::optional<std::string> gb18030ToUtf8(std::string_view bytes);
// Each byte becomes the character of the same value (U+0000 to U+00FF).
std::string latin1ToUtf8(std::string_view bytes);
// The reverse: no value when a character lies above U+00FF or the UTF-8 is
// not valid.
std::optional<std::string> utf8ToLatin1(std::string_view utf8);
bool isValidUtf8(std::string_view bytes);
// Converts from a named character set (an HTTP content type's "charset")
// to UTF-8; an unknown name or invalid bytes give no value.
std::optional<std::string> toUtf8(std::string_view bytes, const std::string& charset);

}  // namespace platform
