#pragma once

#include <memory>

#include "platform/foundation/charset_engine.h"

namespace platform {

// A conversion by the C library's own converters (iconv: UTF-8, GB18030,
// GBK and the other common character sets, each loaded when first asked
// for); null when the C library does not know either name.
std::unique_ptr<CharsetConversion> openLibcConversion(const char* to, const char* from);

}  // namespace platform
