#pragma once

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cmath>

// The ranges a page's lengths are brought within, where litehtml takes
// them and where they reach drawing. litehtml counts in whole pixels of
// int and adds a page's lengths up: ten thousand elements of seven lengths
// each at kMaxPageLength stay within its range. A font past 65,535 pixels
// to the em at the scale it is drawn cannot be made by FreeType, and the
// face it failed with stays failed for every text of the process after it
// (the application's own screens among them): a page's text is set at
// kMaxPageFontSize at the most.
namespace platform::ui {

inline constexpr int kMinPageFontSize = 1;
inline constexpr int kMaxPageFontSize = 1024;
inline constexpr int kMaxPageLength = 16384;
// Of a containing block (itself within kMaxPageLength).
inline constexpr float kMaxPagePercent = 1000;
// A box laid out: a percent of a containing block, at the most.
inline constexpr int kMaxPageBoxWidth = kMaxPageLength * 10;

inline int pageFontSize(int px) {
  return std::clamp(px, kMinPageFontSize, kMaxPageFontSize);
}

inline int pageLength(int px) {
  return std::clamp(px, -kMaxPageLength, kMaxPageLength);
}

// The largest value of a length in `units` that stays within
// kMaxPageLength pixels (at kMaxPageFontSize for the font's units).
inline float largestPageLength(litehtml::css_units units) {
  switch (units) {
    case litehtml::css_units_percentage:
    case litehtml::css_units_vw:
    case litehtml::css_units_vh:
    case litehtml::css_units_vmin:
    case litehtml::css_units_vmax:
      return kMaxPagePercent;
    case litehtml::css_units_em:
    case litehtml::css_units_ex:
    case litehtml::css_units_rem:
      return float{kMaxPageLength} / kMaxPageFontSize;
    case litehtml::css_units_in:
      return float{kMaxPageLength} / 96;
    case litehtml::css_units_cm:
      return float{kMaxPageLength} / 37.8f;
    case litehtml::css_units_mm:
      return float{kMaxPageLength} / 3.78f;
    case litehtml::css_units_pc:
      return float{kMaxPageLength} / 16;
    case litehtml::css_units_pt:
      return float{kMaxPageLength} * 0.75f;
    default:  // px, or a bare number taken as px
      return float{kMaxPageLength};
  }
}

// A length brought within its range; one that is no number is none.
inline void boundPageLength(litehtml::css_length& length) {
  if (length.is_predefined()) return;
  const float value = length.val();
  const float limit = largestPageLength(length.units());
  if (!std::isfinite(value))
    length.set_value(0, length.units());
  else if (std::fabs(value) > limit)
    length.set_value(std::copysign(limit, value), length.units());
}

}  // namespace platform::ui
