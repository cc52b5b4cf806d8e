#pragma once

#include <memory>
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

  // The answer's enciphered text R deciphered: its packed (gzip or zlib)
  // bytes, as DecryptionAndDecompress inflates them. No value when R is not
  // Base64 or does not decipher.
  static std::optional<std::string> decipheredResult(std::string_view result, std::string_view key);

  // 32 lower-case hexadecimal digits: MD5 of token + envelope text + token.
  static std::string encryptin_MD5(std::string_view envelopeText, std::string_view appToken);

  // The fixed key text (the setting envelopeKeyText).
  static std::string fixedKeyText();
};

// The decoded JSON text (UTF-8) of a deciphered result's packed bytes, read
// a piece at a time: it is inflated and turned from GB18030 as it is read,
// never held whole. At most maxInflated bytes are inflated: past that the
// text stops (tooLarge()).
class ResultText {
 public:
  ResultText(std::string packed, size_t maxInflated);
  // Appends the next piece of the text to out: false once no more comes
  // (its end, or a failure: complete() tells).
  bool next(std::string& out);
  // Whether the whole text was read: the stream whole, within the bound,
  // and all of it GB18030.
  bool complete() const { return done_ && inflater_.complete() && !invalid_; }
  bool tooLarge() const { return inflater_.tooLarge(); }

 private:
  std::string packed_;
  Inflater inflater_;
  std::string carried_;  // the start of a character whose end is still to come
  bool done_ = false;
  bool invalid_ = false;
};

}  // namespace service
