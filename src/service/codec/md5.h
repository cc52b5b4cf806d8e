#pragma once

#include <string>
#include <string_view>

namespace service {

// MD5 of the bytes as 32 hexadecimal digits.
std::string md5Hex(std::string_view bytes, bool upperCase);

// The MD5 of a text's UTF-8 bytes as 32 upper-case hexadecimal digits
// (other subsystems put it into page addresses).
std::string md5(std::string_view text);

}  // namespace service
