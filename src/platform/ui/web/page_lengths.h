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
//
// A length is bounded once it is resolved to pixels, at its element's own
// font size: "40em" is 640 pixels at 16 and 16,384 at 1,024. Before that,
// where the style text is read, a number is only kept within what its unit
// can ask of any element (an em at the smallest font), so that litehtml's
// own resolving stays within int whatever the font: every element's font
// is within its range before its lengths are resolved.
namespace platform::ui {

inline constexpr int kMinPageFontSize = 1;
inline constexpr int kMaxPageFontSize = 1024;
inline constexpr int kMaxPageLength = 16384;
// Of a containing block (itself within kMaxPageLength).
inline constexpr float kMaxPagePercent = 1000;
// A box laid out: a percent of a containing block, at the most.
inline constexpr int kMaxPageBoxWidth = kMaxPageLength * 10;
// How far a positioned box may be moved (top, left, right, bottom), and
// how tall and wide a page is shown: a page laid out taller shows its
// beginning, down to the note that says the rest was left out. Nested
// within the page's depth of elements (HtmlBounds::maxDepth), its moves
// stay far within litehtml's range.
inline constexpr int kMaxPageExtent = 64 * kMaxPageLength;

inline int pageFontSize(int px) {
  return std::clamp(px, kMinPageFontSize, kMaxPageFontSize);
}

inline int pageLength(int px) {
  return std::clamp(px, -kMaxPageLength, kMaxPageLength);
}

// What a length in the style text is for: it is resolved against a
// parent's font, a box's own font, or moves a positioned box.
enum class PageLengthUse { FontSize, Length, Offset };

// The pixels a length in `units` (other than the font's, a percent or the
// viewport's) stands for.
inline double pixelsPerUnit(litehtml::css_units units) {
  switch (units) {
    case litehtml::css_units_in:
      return 96;
    case litehtml::css_units_cm:
      return 37.8;
    case litehtml::css_units_mm:
      return 3.78;
    case litehtml::css_units_pc:
      return 16;
    case litehtml::css_units_pt:
      return 96.0 / 72;
    default:  // px, or a bare number taken as px
      return 1;
  }
}

// The largest number the style text may give a length in `units` for
// `use`: as many pixels as the use is bounded at, at the smallest font for
// the font's units. A font size in a parent's units is bounded at
// kMaxPageFontSize of them (its percent at a hundred times that); other
// percents, and the viewport's units, are of boxes within their range.
inline double largestPageLength(litehtml::css_units units,
                                PageLengthUse use = PageLengthUse::Length) {
  const bool font = use == PageLengthUse::FontSize;
  const double pixels = use == PageLengthUse::Offset ? kMaxPageExtent : kMaxPageLength;
  const double perFont = (font ? kMaxPageFontSize : pixels) / kMinPageFontSize;
  switch (units) {
    case litehtml::css_units_percentage:
      return font ? 100 * perFont : kMaxPagePercent;
    case litehtml::css_units_vw:
    case litehtml::css_units_vh:
    case litehtml::css_units_vmin:
    case litehtml::css_units_vmax:
      return kMaxPagePercent;
    case litehtml::css_units_em:
    case litehtml::css_units_rem:
      return perFont;
    case litehtml::css_units_ex:  // half an em
      return 2 * perFont;
    default:
      return pixels / pixelsPerUnit(units);
  }
}

// The font sizes a page's element resolves lengths with.
struct PageFonts {
  int em = 16;   // its own
  int rem = 16;  // the root element's
};

// A length resolved and brought within ±`limit` pixels: one in the font's
// units is resolved to pixels at `fonts` (as litehtml would), one in
// pixels or absolute units kept within `limit` in its own unit; a percent
// or the viewport's units stay as they are (within kMaxPagePercent), and
// one that is no number is none.
inline void boundPageLength(litehtml::css_length& length, const PageFonts& fonts,
                            int limit = kMaxPageLength) {
  if (length.is_predefined()) return;
  const double value = length.val();
  const auto units = length.units();
  if (!std::isfinite(value)) {
    length.set_value(0, units);
    return;
  }
  double pixels = 0;
  switch (units) {
    case litehtml::css_units_em:
      pixels = value * fonts.em;
      break;
    case litehtml::css_units_ex:
      pixels = value * fonts.em / 2;
      break;
    case litehtml::css_units_rem:
      pixels = value * fonts.rem;
      break;
    case litehtml::css_units_percentage:
    case litehtml::css_units_vw:
    case litehtml::css_units_vh:
    case litehtml::css_units_vmin:
    case litehtml::css_units_vmax:
      if (std::fabs(value) > kMaxPagePercent)
        length.set_value(static_cast<float>(std::copysign(kMaxPagePercent, value)), units);
      return;
    default: {
      const double edge = limit / pixelsPerUnit(units);
      if (std::fabs(value) > edge)
        length.set_value(static_cast<float>(std::copysign(edge, value)), units);
      return;
    }
  }
  length.set_value(static_cast<float>(std::clamp(std::round(pixels), -static_cast<double>(limit),
                                                 static_cast<double>(limit))),
                   litehtml::css_units_px);
}

}  // namespace platform::ui
