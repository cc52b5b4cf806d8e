/*
 * Passes plain Base64 through to the platform and adds a variant broken by spaces.
 */
#include "service/codec/base64.h"

#include <algorithm>

#include "platform/foundation/base64.h"

namespace service {

std::string base64Encode(std::string_view bytes) {
  return platform::base64Encode(bytes);
}

std::optional<std::string> base64Decode(std::string_view text) {
  return platform::base64Decode(text);
}

std::string base64Encoding(std::string_view data) {
  constexpr size_t kLine = 60;  // fifteen full groups
  const std::string plain = platform::base64Encode(data);
  const size_t full = data.size() / 3 * 4;
  std::string out;
  out.reserve(plain.size() + full / kLine + 1);
  // Only a full 60-character line gets a space. Thus 45 bytes give 60 characters and a trailing
  // space, while 89 bytes end in an unspaced line completed by the padded group.
  for (size_t at = 0; at < full; at += kLine) {
    const size_t n = std::min(kLine, full - at);
    out.append(plain, at, n);
    if (n == kLine) out += ' ';
  }
  out.append(plain, full);
  return out;
}

}  // namespace service
