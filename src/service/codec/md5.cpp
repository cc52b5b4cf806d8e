/*
 * Hashes bytes through the platform's crypto engine and spells the digest in hexadecimal, or
 * returns an empty string without an engine.
 */
#include "service/codec/md5.h"

#include "platform/foundation/crypto_engine.h"

namespace service {

std::string md5Hex(std::string_view bytes, bool upperCase) {
  auto* crypto = platform::cryptoEngine();
  if (!crypto) return {};
  const std::string digest = crypto->md5(bytes);
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  // Unsigned, so bytes from 0x80 up give no negative index.
  for (unsigned char byte : digest) {
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

std::string md5(std::string_view text) {
  return md5Hex(text, true);
}

}  // namespace service
