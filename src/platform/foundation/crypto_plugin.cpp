// The crypto plug-in: triple DES and MD5 from OpenSSL's libcrypto.
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/foundation/crypto_engine.h"
#include "platform/foundation/plugin.h"

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

class OpenSslCrypto : public platform::CryptoEngine {
 public:
  std::optional<std::string> desEde3Cbc(std::string_view bytes, const unsigned char* key,
                                        const unsigned char* iv, bool encrypt) override {
    constexpr size_t kBlock = 8;
    if (bytes.size() > INT_MAX - 2 * kBlock) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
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

  std::string md5(std::string_view bytes) override {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
  }
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::CryptoEngine* agentCrypto() {
  static OpenSslCrypto crypto;
  return &crypto;
}
