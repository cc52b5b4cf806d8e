#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// The kinds of data a text view can make tappable. Addresses and calendar
// events are accepted but not detected.
enum DataDetectorTypes : unsigned {
  kDataDetectorTypeNone = 0,
  kDataDetectorTypePhoneNumber = 1u << 0,
  kDataDetectorTypeLink = 1u << 1,
  kDataDetectorTypeAddress = 1u << 2,
  kDataDetectorTypeCalendarEvent = 1u << 3,
  kDataDetectorTypeAll = ~0u,
};

// One piece of detected data: its bytes in the text and the address a tap
// opens ("http://…" for a link, "tel:" and the digits for a number).
struct DetectedData {
  size_t begin = 0;
  size_t end = 0;
  std::string text;
  std::string url;
  DataDetectorTypes type = kDataDetectorTypeNone;
};

// Links ("http://", "https://" or "www." up to a blank or a character that
// is not ASCII) and telephone numbers (7 to 15 digits, dashes and blanks
// between them, an optional leading "+"), in text order; a number inside a
// link is part of the link.
std::vector<DetectedData> detectData(std::string_view text, unsigned types);

}  // namespace platform::ui
