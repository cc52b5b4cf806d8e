#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/device/person.h"

namespace platform::device {

// The people of a vCard text (versions 2.1, 3.0 and 4.0): N (or FN when N
// is missing), ORG, TEL, EMAIL, ADR and BDAY, with folded lines, escapes,
// TYPE parameters (2.1's bare types too) and quoted-printable values.
// Other properties are passed over; a card without BEGIN or END, or a
// broken line, is read as far as it makes sense. Record ids count from 1 in
// the order of the cards. The time grows with the text's length. A logical
// line is read up to kMaxVCardLineBytes, a card up to kMaxVCardBytes: what
// lies beyond is passed over.
inline constexpr size_t kMaxVCardLineBytes = 64 * 1024;
inline constexpr size_t kMaxVCardBytes = 256 * 1024;
std::vector<Person> parseVCards(std::string_view text);

}  // namespace platform::device
