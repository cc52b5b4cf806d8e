#include "service/codec/security_string.h"

#include "platform/foundation/settings.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/base64.h"
#include "service/codec/envelope_des.h"
#include "service/codec/gb18030.h"
#include "service/codec/gzip.h"
#include "service/codec/md5.h"

namespace service {

namespace {

std::string keyOrFixed(std::string_view key) {
  return key.empty() ? SecurityString::fixedKeyText() : std::string(key);
}

}  // namespace

std::string SecurityString::fixedKeyText() {
  return platform::Settings::shared().text(platform::setting::kEnvelopeKeyText);
}

std::optional<std::string> SecurityString::compressAndEncryption_3DES(std::string_view jsonText,
                                                                      std::string_view key) {
  auto gb = envelopeToGb18030(jsonText);
  if (!gb) return std::nullopt;
  auto packed = gzipCompress(*gb);
  if (!packed) return std::nullopt;
  return EnvelopeDES::TripleDES(platform::latin1ToUtf8(*packed), EnvelopeDES::kEncrypt,
                                keyOrFixed(key));
}

std::optional<std::string> SecurityString::DecryptionAndDecompress(std::string_view result,
                                                                   std::string_view key,
                                                                   size_t maxInflated,
                                                                   bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  // The deciphered bytes read as UTF-8 text, then that text in Latin-1: one
  // pass, which also refuses bytes that are not UTF-8.
  auto cipher = base64Decode(result);
  if (!cipher) return std::nullopt;
  auto text = tripleDesCbc(*cipher, keyOrFixed(key), EnvelopeDES::ivText(), false);
  if (!text) return std::nullopt;
  auto packed = platform::utf8ToLatin1(*text);
  if (!packed) return std::nullopt;
  auto gb = inflateAuto(*packed, maxInflated, tooLarge);
  if (!gb) return std::nullopt;
  return envelopeFromGb18030(*gb);
}

std::string SecurityString::encryptin_MD5(std::string_view envelopeText,
                                          std::string_view appToken) {
  std::string joined;
  joined.reserve(envelopeText.size() + 2 * appToken.size());
  joined.append(appToken).append(envelopeText).append(appToken);
  return md5Hex(joined, false);
}

}  // namespace service
