/*
 * Makes random text and SHA-256 digests with OpenSSL. sha256Digest does the hashing; sha256Hex
 * spells its bytes out and passwordHash feeds it salt and password joined, so an OpenSSL failure
 * comes through all three as an empty string.
 */
#include "secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace agentsim {

std::string randomText(size_t length, std::string_view alphabet) {
  if (alphabet.empty()) alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<unsigned char> bytes(length);
  if (length > 0 && RAND_bytes(bytes.data(), static_cast<int>(length)) != 1) return {};
  std::string out;
  out.reserve(length);
  // The remainder picks the character: with the 62 default ones, byte 200 gives index 14, "O".
  for (unsigned char b : bytes) out += alphabet[b % alphabet.size()];
  return out;
}

std::string sha256Digest(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return {};
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string sha256Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : sha256Digest(bytes)) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::string passwordHash(std::string_view salt, std::string_view password) {
  // The salt goes first; another order would match no hash already stored.
  std::string joined(salt);
  joined += password;
  return sha256Hex(joined);
}

}  // namespace agentsim
