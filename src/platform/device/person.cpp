#include "platform/device/person.h"

namespace platform::device {

namespace {

// Whether the text holds a Chinese, Japanese or Korean character (read from
// its UTF-8 lead bytes: U+2E80 and above, below the private-use area).
bool hasCjk(const std::string& text) {
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0xE2 || b0 > 0xED) continue;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b0 == 0xE2 && b1 < 0xBA) continue;  // below U+2E80
    return true;
  }
  return false;
}

}  // namespace

std::string Person::compositeName() const {
  if (firstName.empty() && lastName.empty()) return organization;
  if (firstName.empty()) return lastName;
  if (lastName.empty()) return firstName;
  if (hasCjk(firstName) || hasCjk(lastName)) return lastName + firstName;
  return firstName + " " + lastName;
}

}  // namespace platform::device
