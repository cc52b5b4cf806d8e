#pragma once

#include <string>
#include <string_view>

namespace agentsim {

// Random text from the alphabet (letters and digits when none is given),
// drawn from OpenSSL's generator.
std::string randomText(size_t length, std::string_view alphabet = {});

// The SHA-256 digest of the bytes (32 bytes; empty when OpenSSL fails).
std::string sha256Digest(std::string_view bytes);

// The same digest as lower-case hexadecimal (64 characters).
std::string sha256Hex(std::string_view bytes);

// SHA-256 of salt and password as lower-case hexadecimal: the demo agents'
// passwords are kept only in this form.
std::string passwordHash(std::string_view salt, std::string_view password);

}  // namespace agentsim
