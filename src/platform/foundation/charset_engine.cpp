#include "platform/foundation/charset_engine.h"

#include "platform/foundation/plugin.h"

namespace platform {

std::unique_ptr<CharsetConversion> openConversion(const char* to, const char* from) {
  static CharsetEngine* engine = pluginInterface<CharsetEngine>(kCharsetPlugin, kCharsetEntry);
  return engine ? engine->open(to, from) : nullptr;
}

}  // namespace platform
