#pragma once

#include <memory>

#include "platform/foundation/charset_engine.h"

namespace platform {

// GB18030 to or from UTF-8 by the C library's converter, with the mapping
// envelopes have always been written with: where the C library departs from
// it (48 characters: the vertical punctuation and the ideographs the
// standard first placed in the private use area, each way), the envelope's
// mapping is used. Null when the C library has no GB18030.
std::unique_ptr<CharsetConversion> openGb18030Conversion(bool toGb18030);

// Whether a conversion between these names is GB18030 and UTF-8, either
// way round (names in any case, "UTF8" too).
bool isGb18030AndUtf8(const char* to, const char* from);

}  // namespace platform
