// A test crypto plug-in: the real one's engine, the digests refused on
// request (transfer_faults.h).
#include <dlfcn.h>

#include "platform/foundation/crypto_engine.h"
#include "platform/foundation/plugin.h"
#include "transfer_faults.h"

namespace {

// Shared with whoever calls agentCryptoFaults(): a count stored there is used up by later sha256()
// calls.
nettest::CryptoFaults faults;

class FaultyCrypto : public platform::CryptoEngine {
 public:
  explicit FaultyCrypto(platform::CryptoEngine& real) : real_(real) {}
  std::optional<std::string> desEde3Cbc(std::string_view bytes, const unsigned char* key,
                                        const unsigned char* iv, bool encrypt) override {
    return real_.desEde3Cbc(bytes, key, iv, encrypt);
  }
  std::string md5(std::string_view bytes) override { return real_.md5(bytes); }
  std::unique_ptr<platform::DigestStream> sha256() override {
    // A failed exchange reloads left, so two threads cannot take the same refusal or push the
    // count below zero. With 2 stored, two calls return null and the third reaches the real
    // engine.
    for (int left = faults.digestsToRefuse.load(); left > 0;)
      if (faults.digestsToRefuse.compare_exchange_weak(left, left - 1)) return nullptr;
    return real_.sha256();
  }

 private:
  platform::CryptoEngine& real_;
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::CryptoEngine* agentCrypto() {
  // Loading is tried once, on the first call; a failure is kept as null and not retried.
  static platform::CryptoEngine* engine = []() -> platform::CryptoEngine* {
    // The handle is left open because the engine's code must stay mapped while real_ refers to it.
    void* plugin = ::dlopen(AGENT_REAL_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    using Entry = platform::CryptoEngine* (*)();
    auto entry =
        plugin ? reinterpret_cast<Entry>(::dlsym(plugin, platform::kCryptoEntry)) : nullptr;
    platform::CryptoEngine* real = entry ? entry() : nullptr;
    if (!real) return nullptr;
    static FaultyCrypto mine(*real);
    return &mine;
  }();
  return engine;
}

AGENT_PLUGIN_ENTRY nettest::CryptoFaults* agentCryptoFaults() {
  return &faults;
}
