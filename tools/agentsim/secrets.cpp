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
  for (unsigned char b : bytes) out += alphabet[b % alphabet.size()];
  return out;
}

std::string passwordHash(std::string_view salt, std::string_view password) {
  std::string joined(salt);
  joined += password;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(joined.data(), joined.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace agentsim
