#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Triple DES (three keys), CBC, PKCS#7 padding. The key is the first 24 bytes
// of keyText and the IV the first 8 bytes of ivText; shorter texts, a failed
// cipher or bad padding give no value.
std::optional<std::string> tripleDesCbc(std::string_view bytes, std::string_view keyText,
                                        std::string_view ivText, bool encrypt);

// Whether a key text is long enough to encipher with (24 bytes or more).
inline constexpr size_t kTripleDesKeyLength = 24;
inline bool canEncipherWith(std::string_view keyText) {
  return keyText.size() >= kTripleDesKeyLength;
}

// The envelope's triple-DES routine on texts, with the envelope's IV (the
// setting envelopeIv).
class EnvelopeDES {
 public:
  static constexpr uint32_t kEncrypt = 0;
  static constexpr uint32_t kDecrypt = 1;

  // Encrypt: the text's UTF-8 bytes are enciphered and returned as Base64.
  // Decrypt: the text is Base64-decoded, deciphered and read as UTF-8.
  // Any failure (bad Base64, short key, wrong key, not UTF-8) gives no value.
  static std::optional<std::string> TripleDES(std::string_view text, uint32_t encryptOrDecrypt,
                                              std::string_view key);

  // The envelope's IV text.
  static std::string ivText();
};

}  // namespace service
