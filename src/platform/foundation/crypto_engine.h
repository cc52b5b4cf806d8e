#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A digest taken piece by piece, as the bytes arrive.
class DigestStream {
 public:
  virtual ~DigestStream() = default;
  virtual void update(std::string_view bytes) = 0;
  // The digest of every byte given; empty when the library failed.
  virtual std::string finish() = 0;
};

// The ciphers and digests of the crypto plug-in (OpenSSL's libcrypto, which
// the first screen does not need: the first request is built on a background
// thread while the screen is laid out). The plug-in "agent_crypto" returns
// it from its entry agentCrypto().
class CryptoEngine {
 public:
  virtual ~CryptoEngine() = default;
  // Triple DES (three keys) in CBC mode with PKCS #7 padding; key is 24
  // bytes, iv 8. No value when the library refuses (a wrong padding).
  virtual std::optional<std::string> desEde3Cbc(std::string_view bytes, const unsigned char* key,
                                                const unsigned char* iv, bool encrypt) = 0;
  // The 16 bytes of the MD5 digest; empty when the library fails.
  virtual std::string md5(std::string_view bytes) = 0;
  // A SHA-256 digest (32 bytes) to be fed; null when the library fails.
  virtual std::unique_ptr<DigestStream> sha256() = 0;
};

inline constexpr const char* kCryptoPlugin = "agent_crypto";
inline constexpr const char* kCryptoEntry = "agentCrypto";

// The engine; null without the plug-in (its loading is logged).
CryptoEngine* cryptoEngine();

}  // namespace platform
