#pragma once

#include <optional>
#include <string>
#include <string_view>

// The server's epoch-millisecond times as date texts.
class DateUtil {
 public:
  // "yyyy-MM-dd " (with its trailing blank) of the moment the text names in
  // milliseconds since 1970, in the local time zone. A text that reads as no
  // number (empty, absent, letters) counts as 0; a leading number is read as
  // far as it goes ("12.5e3abc" is 12500).
  static std::string GetYYYYMMDDFromString(std::optional<std::string_view> millis);
  // "yyyy-MM-dd " (with its trailing blank) of a moment, in the local time
  // zone; the empty text for a moment no calendar date can be given for.
  static std::string GetYYYYMMDD(double seconds);
};
