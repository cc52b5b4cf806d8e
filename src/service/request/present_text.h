#pragma once

#include <optional>
#include <string>

namespace service {

// A stored value that is there and not empty (a user name, a token).
inline bool isPresentText(const std::optional<std::string>& text) {
  return text && !text->empty();
}

}  // namespace service
