#include "service/codec/envelope_des.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/foundation/settings.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/base64.h"

namespace service {

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

std::optional<std::string> tripleDesCbc(std::string_view bytes, std::string_view keyText,
                                        std::string_view ivText, bool encrypt) {
  constexpr size_t kBlock = 8;
  if (!canEncipherWith(keyText) || ivText.size() < kBlock) return std::nullopt;
  if (bytes.size() > INT_MAX - 2 * kBlock) return std::nullopt;
  if (!encrypt && bytes.size() % kBlock != 0) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* key = reinterpret_cast<const unsigned char*>(keyText.data());
  const auto* iv = reinterpret_cast<const unsigned char*>(ivText.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  std::string out(bytes.size() + kBlock, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), dst, &written,
                       reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<int>(bytes.size())) != 1)
    return std::nullopt;
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(written + tail));
  return out;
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
  if (!plain || !platform::isValidUtf8(*plain)) return std::nullopt;
  return plain;
}

}  // namespace service
