// The address book's vCard reading on arbitrary files: folded lines,
// quoted-printable soft breaks, escapes, parameters and birthdays.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/device/vcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& person : platform::device::parseVCards(text)) (void)person.compositeName();
  return 0;
}
