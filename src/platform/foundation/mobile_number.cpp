#include "platform/foundation/mobile_number.h"

namespace platform {

std::optional<std::string> mobileNumberOf(std::string_view text) {
  // Longer texts are no phone number; nothing past this is read.
  if (text.size() > 40) return std::nullopt;
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '+' && digits.empty() && i == text.find_first_not_of(' ')) {
      continue;  // the country code's sign, before any digit
    } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')') {
      return std::nullopt;
    }
  }
  for (std::string_view country : {"0086", "86"}) {
    if (digits.size() == 11 + country.size() && digits.starts_with(country)) {
      digits.erase(0, country.size());
      break;
    }
  }
  if (digits.size() != 11 || digits[0] != '1' || digits[1] < '3') return std::nullopt;
  return digits;
}

}  // namespace platform
