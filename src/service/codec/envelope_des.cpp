/*
 * Enciphers and deciphers texts with triple DES. TripleDES adds the Base64 and UTF-8 steps around
 * tripleDesCbc, which checks the sizes before handing raw pointers to the platform's engine.
 */
#include "service/codec/envelope_des.h"

#include <climits>

#include "platform/foundation/crypto_engine.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/base64.h"

namespace service {

std::optional<std::string> tripleDesCbc(std::string_view bytes, std::string_view keyText,
                                        std::string_view ivText, bool encrypt) {
  constexpr size_t kBlock = 8;
  // The engine receives key and IV as pointers without lengths, so short texts must be turned away
  // here or it would read past their ends.
  if (!canEncipherWith(keyText) || ivText.size() < kBlock) return std::nullopt;
  // Leaves headroom for the padding, which adds 1 to 8 bytes when enciphering.
  if (bytes.size() > INT_MAX - 2 * kBlock) return std::nullopt;
  // CBC output comes in whole blocks: 16 bytes can be deciphered, 20 cannot.
  if (!encrypt && bytes.size() % kBlock != 0) return std::nullopt;
  auto* crypto = platform::cryptoEngine();
  if (!crypto) return std::nullopt;
  return crypto->desEde3Cbc(bytes, reinterpret_cast<const unsigned char*>(keyText.data()),
                            reinterpret_cast<const unsigned char*>(ivText.data()), encrypt);
}

std::string EnvelopeDES::ivText() {
  return platform::Settings::shared().text(platform::setting::kEnvelopeIv);
}

std::optional<std::string> EnvelopeDES::TripleDES(std::string_view text, uint32_t encryptOrDecrypt,
                                                  std::string_view key) {
  if (encryptOrDecrypt != kEncrypt && encryptOrDecrypt != kDecrypt) return std::nullopt;
  const std::string iv = ivText();
  if (encryptOrDecrypt == kEncrypt) {
    auto cipher = tripleDesCbc(text, key, iv, true);
    if (!cipher) return std::nullopt;
    return base64Encode(*cipher);
  }
  auto cipher = base64Decode(text);
  if (!cipher) return std::nullopt;
  auto plain = tripleDesCbc(*cipher, key, iv, false);
  // A wrong key can by chance leave valid padding; the UTF-8 check catches many such results.
  if (!plain || !platform::isValidUtf8(*plain)) return std::nullopt;
  return plain;
}

}  // namespace service
