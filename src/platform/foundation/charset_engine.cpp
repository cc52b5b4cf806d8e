#include "platform/foundation/charset_engine.h"

#include "platform/foundation/iconv_charsets.h"
#include "platform/foundation/plugin.h"

namespace platform {

std::unique_ptr<CharsetConversion> openConversion(const char* to, const char* from) {
  // The C library's converters first: they cost a small module each, where
  // the plug-in's library and data hold well over a megabyte. The plug-in
  // knows more names and aliases.
  if (auto conversion = openLibcConversion(to, from)) return conversion;
  static CharsetEngine* engine = pluginInterface<CharsetEngine>(kCharsetPlugin, kCharsetEntry);
  return engine ? engine->open(to, from) : nullptr;
}

}  // namespace platform
