#pragma once

#include <memory>

#include "platform/foundation/charset_engine.h"

namespace platform {

// A conversion by the C library's own converters (iconv, each loaded when
// first asked for); null when the C library does not know either name.
std::unique_ptr<CharsetConversion> openLibcConversion(const char* to, const char* from);

}  // namespace platform
