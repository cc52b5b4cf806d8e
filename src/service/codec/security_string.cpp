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
  auto packed = decipheredResult(result, key);
  if (!packed) return std::nullopt;
  auto gb = inflateAuto(*packed, maxInflated, tooLarge);
  if (!gb) return std::nullopt;
  return envelopeFromGb18030(*gb);
}

std::optional<std::string> SecurityString::decipheredResult(std::string_view result,
                                                            std::string_view key) {
  // The deciphered bytes read as UTF-8 text, then that text in Latin-1: one
  // pass, which also refuses bytes that are not UTF-8.
  auto cipher = base64Decode(result);
  if (!cipher) return std::nullopt;
  auto text = tripleDesCbc(*cipher, keyOrFixed(key), EnvelopeDES::ivText(), false);
  if (!text) return std::nullopt;
  return platform::utf8ToLatin1(*text);
}

namespace {

// What a piece of text inflates to at a time.
constexpr size_t kTextPiece = size_t{256} << 10;

// The length of the longest start of the GB18030 bytes made of whole
// characters: a byte below 0x80 alone, a lead byte with one trail byte, or
// with three more when a digit follows it (as envelopeFromGb18030 reads them).
size_t wholeCharacters(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    if (at + 1 >= bytes.size()) break;
    const size_t length = bytes[at + 1] >= '0' && bytes[at + 1] <= '9' ? 4 : 2;
    if (at + length > bytes.size()) break;
    at += length;
  }
  return at;
}

}  // namespace

ResultText::ResultText(std::string packed, size_t maxInflated)
    : packed_(std::move(packed)), inflater_(packed_, maxInflated) {}

bool ResultText::next(std::string& out) {
  while (!done_) {
    const bool more = inflater_.next(carried_, kTextPiece);
    if (!more) done_ = true;
    // At the end the rest is converted whole: a character cut short is invalid.
    const size_t whole = done_ ? carried_.size() : wholeCharacters(carried_);
    if (whole == 0) continue;
    auto text = envelopeFromGb18030(std::string_view(carried_).substr(0, whole));
    carried_.erase(0, whole);
    if (!text) {
      invalid_ = done_ = true;
      return false;
    }
    out += *text;
    return true;
  }
  return false;
}

std::string SecurityString::encryptin_MD5(std::string_view envelopeText,
                                          std::string_view appToken) {
  std::string joined;
  joined.reserve(envelopeText.size() + 2 * appToken.size());
  joined.append(appToken).append(envelopeText).append(appToken);
  return md5Hex(joined, false);
}

}  // namespace service
