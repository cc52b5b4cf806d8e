/*
 * Builds the address a contact button opens: the tag picks the scheme and how the value is
 * cleaned.
 */
#include "customers/contact_address.h"

#include <cstdio>

namespace {

// Keeps the order of what remains: "+86 (10) 123-4" becomes "+86101234".
std::string dialable(const std::string& value) {
  std::string out;
  for (char c : value) {
    if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out += c;
  }
  return out;
}

// Everything but letters, digits and "-._~@" is percent-encoded, so that
// "+" and "&" in the address stay part of it.
std::string percentEncoded(const std::string& value) {
  std::string out;
  // Unsigned, so bytes of 0x80 and above stay positive and print as two hex digits, not as a
  // sign-extended number.
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '@') {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two digits and the closing zero.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> contactAddress(int tag, const std::string& value) {
  std::string rest;
  const char* prefix = nullptr;
  switch (tag) {
    case 1:
      prefix = "sms://";
      rest = dialable(value);
      break;
    case 2:
      prefix = "tel://";
      rest = dialable(value);
      break;
    case 3:
      prefix = "mailto://";
      rest = percentEncoded(value);
      break;
    default:
      return std::nullopt;
  }
  // Checked after cleaning: "n/a" under tag 2 leaves nothing to dial.
  if (rest.empty()) return std::nullopt;
  return prefix + rest;
}
