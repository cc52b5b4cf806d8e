/*
 * Looks up the crypto plug-in once and keeps the answer, even a null one.
 */
#include "platform/foundation/crypto_engine.h"

#include "platform/foundation/plugin.h"

namespace platform {

CryptoEngine* cryptoEngine() {
  static CryptoEngine* engine = pluginInterface<CryptoEngine>(kCryptoPlugin, kCryptoEntry);
  return engine;
}

}  // namespace platform
