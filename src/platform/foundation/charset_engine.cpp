#include "platform/foundation/charset_engine.h"

#include "platform/foundation/gb18030_conversion.h"
#include "platform/foundation/plugin.h"

namespace platform {

std::unique_ptr<CharsetConversion> openConversion(const char* to, const char* from) {
  // The envelope's GB18030 by the C library's converter, which costs a small
  // module where the plug-in's library and data hold well over a megabyte;
  // every other pair by the plug-in.
  if (isGb18030AndUtf8(to, from))
    if (auto conversion = openGb18030Conversion(isGb18030AndUtf8(to, "UTF-8"))) return conversion;
  static CharsetEngine* engine = pluginInterface<CharsetEngine>(kCharsetPlugin, kCharsetEntry);
  return engine ? engine->open(to, from) : nullptr;
}

}  // namespace platform
