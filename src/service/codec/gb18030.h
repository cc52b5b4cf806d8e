#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace service {

// GB18030 for the envelope, the same results as platform::utf8ToGb18030 and
// gb18030ToUtf8 (no value for invalid input) but fast on the mostly-ASCII
// JSON of answers: ASCII runs are copied as they are (GB18030 keeps ASCII as
// single bytes) and only the other runs go through ICU, with converters kept
// per thread.
std::optional<std::string> envelopeToGb18030(std::string_view utf8);
std::optional<std::string> envelopeFromGb18030(std::string_view bytes);

}  // namespace service
