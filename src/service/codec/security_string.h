#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/codec/gzip.h"

namespace service {

// The envelope's body codec and the digest of the request address. Stateless;
// safe on any thread.
class SecurityString {
 public:
  // The body's JSON text (UTF-8) to the enciphered text P: GB18030, gzip,
  // the gzip bytes read as Latin-1, their UTF-8 bytes enciphered with triple
  // DES, Base64. An empty key means the fixed key text. No value when a step
  // fails (a key shorter than 24 bytes, an empty text).
  static std::optional<std::string> compressAndEncryption_3DES(std::string_view jsonText,
                                                               std::string_view key);

  // The answer's enciphered text R back to the decoded JSON text (UTF-8).
  // An empty key means the fixed key text. No value when R is not Base64,
  // does not decipher, is not a complete gzip or zlib stream, or is not
  // GB18030, or when it inflates to more than maxInflated bytes (*tooLarge,
  // when given, then says so).
  static std::optional<std::string> DecryptionAndDecompress(std::string_view result,
                                                            std::string_view key,
                                                            size_t maxInflated = kMaxInflatedSize,
                                                            bool* tooLarge = nullptr);

  // 32 lower-case hexadecimal digits: MD5 of token + envelope text + token.
  static std::string encryptin_MD5(std::string_view envelopeText, std::string_view appToken);

  // The fixed key text (the setting envelopeKeyText).
  static std::string fixedKeyText();
};

}  // namespace service
