#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/crypto_engine.h"

namespace testsupport {

// The SHA-256 digest (32 bytes) of the bytes, by the crypto plug-in.
inline std::string sha256(std::string_view bytes) {
  auto digest = platform::cryptoEngine()->sha256();
  digest->update(bytes);
  return digest->finish();
}

}  // namespace testsupport
