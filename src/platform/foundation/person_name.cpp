#include "platform/foundation/person_name.h"

#include <array>

namespace platform {

namespace {

// The length of the blank that starts (or, with fromEnd, ends) text; 0 when
// none does.
size_t blankAt(std::string_view text, bool fromEnd) {
  static constexpr std::array<std::string_view, 8> kBlanks = {" ",  "\t", "\n",     "\r",
                                                              "\v", "\f", "\u00a0", "\u3000"};
  for (std::string_view blank : kBlanks)
    if (fromEnd ? text.ends_with(blank) : text.starts_with(blank)) return blank.size();
  return 0;
}

}  // namespace

std::optional<std::string> personNameOf(std::string_view text) {
  while (const size_t n = blankAt(text, false)) text.remove_prefix(n);
  while (const size_t n = blankAt(text, true)) text.remove_suffix(n);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

}  // namespace platform
