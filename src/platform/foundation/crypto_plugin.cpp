// The crypto plug-in: triple DES, MD5 and SHA-256 from OpenSSL's libcrypto, by its
// low-level functions. The EVP interface would fetch them from the default
// provider, which sets up the provider's whole table of algorithms on first
// use (about 0.3 MiB more of the library resident, for three algorithms);
// OpenSSL 3 marks these functions deprecated, hence the macro.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <climits>
#include <cstring>

#include "platform/foundation/crypto_engine.h"
#include "platform/foundation/plugin.h"

namespace {

class Sha256Stream : public platform::DigestStream {
 public:
  Sha256Stream() { ok_ = SHA256_Init(&context_) == 1; }
  void update(std::string_view bytes) override {
    if (ok_ && !bytes.empty()) ok_ = SHA256_Update(&context_, bytes.data(), bytes.size()) == 1;
  }
  std::string finish() override {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    if (!ok_ || SHA256_Final(digest, &context_) != 1) return {};
    ok_ = false;  // fed no more
    return std::string(reinterpret_cast<const char*>(digest), SHA256_DIGEST_LENGTH);
  }

 private:
  SHA256_CTX context_;
  bool ok_ = false;
};

class OpenSslCrypto : public platform::CryptoEngine {
 public:
  std::optional<std::string> desEde3Cbc(std::string_view bytes, const unsigned char* key,
                                        const unsigned char* iv, bool encrypt) override {
    constexpr size_t kBlock = 8;
    if (bytes.size() > INT_MAX - 2 * kBlock) return std::nullopt;
    if (!encrypt && (bytes.empty() || bytes.size() % kBlock)) return std::nullopt;
    DES_key_schedule schedules[3];
    for (int i = 0; i < 3; ++i) {
      DES_cblock part;
      std::memcpy(part, key + 8 * i, kBlock);
      DES_set_key_unchecked(&part, &schedules[i]);
    }
    DES_cblock chain;
    std::memcpy(chain, iv, kBlock);
    // PKCS #7: one to eight bytes, each holding their count.
    std::string in(bytes);
    if (encrypt) {
      const size_t pad = kBlock - bytes.size() % kBlock;
      in.append(pad, static_cast<char>(pad));
    }
    std::string out(in.size(), '\0');
    DES_ede3_cbc_encrypt(reinterpret_cast<const unsigned char*>(in.data()),
                         reinterpret_cast<unsigned char*>(out.data()), static_cast<long>(in.size()),
                         &schedules[0], &schedules[1], &schedules[2], &chain,
                         encrypt ? DES_ENCRYPT : DES_DECRYPT);
    if (encrypt) return out;
    const auto pad = static_cast<unsigned char>(out.back());
    if (pad == 0 || pad > kBlock) return std::nullopt;
    for (size_t i = out.size() - pad; i < out.size(); ++i)
      if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
    out.resize(out.size() - pad);
    return out;
  }

  std::string md5(std::string_view bytes) override {
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), MD5_DIGEST_LENGTH);
  }

  std::unique_ptr<platform::DigestStream> sha256() override {
    return std::make_unique<Sha256Stream>();
  }
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::CryptoEngine* agentCrypto() {
  static OpenSslCrypto crypto;
  return &crypto;
}
