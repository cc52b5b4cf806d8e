/*
 * Rewrites, in place, the style values litehtml holds for an element so that none goes past the
 * page's ranges. One step works on the font size still written in the style, before it is parsed;
 * the other on font size, lengths and pixels already resolved. Both reach litehtml's protected
 * fields through member pointers named by way of TagBounds: their type belongs to html_tag, so
 * they apply to a tag of that class without a cast.
 */
#include "platform/ui/web/tag_bounds.h"

#include <algorithm>
#include <string>

#include "platform/ui/web/page_lengths.h"

namespace platform::ui {

void TagBounds::boundFont(litehtml::html_tag& tag, int parentSize) {
  // Null when the element's own style sets no font size: inheritance is turned off here, so a
  // parent's size is not taken for its own.
  const char* written = tag.get_style_property("font-size", false, nullptr);
  if (!written) return;
  litehtml::css_length size;
  size.fromString(written, font_size_strings);
  if (size.is_predefined()) return;
  // Percentages and em count from the parent's size: with a parent at 20 pixels, 150% gives 30.
  const int pixels = size.units() == litehtml::css_units_percentage
                         ? size.calc_percent(parentSize)
                         : tag.get_document()->cvt_units(size, parentSize);
  // A size already in range keeps its written form, unit included.
  if (pixels == pageFontSize(pixels)) return;
  // Added as important, since litehtml lets an important declaration be replaced only by another
  // important one.
  const std::string bounded = std::to_string(pageFontSize(pixels)) + "px";
  (tag.*(&TagBounds::m_style)).add_property("font-size", bounded.c_str(), nullptr, true, &tag);
}

void TagBounds::boundLengths(litehtml::html_tag& tag) {
  int& fontSize = tag.*(&TagBounds::m_font_size);
  // The reference writes the bounded size back into the tag. This comes first because the em used
  // for the lengths below is taken from it.
  fontSize = pageFontSize(fontSize);
  PageFonts fonts{.em = fontSize, .rem = fontSize};
  // The root itself, or a tag whose document has no root yet, uses its own size as rem.
  if (const auto root = tag.get_document()->root(); root && root.get() != &tag)
    fonts.rem = pageFontSize(root->get_font_size());
  const auto bound = [&](litehtml::css_length& length, int limit = kMaxPageLength) {
    boundPageLength(length, fonts, limit);
  };
  // The pixels litehtml resolved from a length, again from the length
  // brought within its range where that is in pixels now.
  const auto boundSide = [&](litehtml::css_length& length, int& side) {
    bound(length);
    // Pixels are cut to whole ones, so a length of 12.8 px gives 12. A keyword such as auto, or a
    // length still in another unit, has no pixel value to copy, so the side already resolved is
    // bounded instead.
    side = length.units() == litehtml::css_units_px && !length.is_predefined()
               ? static_cast<int>(length.val())
               : pageLength(side);
  };
  auto& margins = tag.*(&TagBounds::m_css_margins);
  auto& padding = tag.*(&TagBounds::m_css_padding);
  auto& borders = tag.*(&TagBounds::m_css_borders);
  auto& marginPixels = tag.*(&TagBounds::m_margins);
  auto& paddingPixels = tag.*(&TagBounds::m_padding);
  auto& borderPixels = tag.*(&TagBounds::m_borders);
  boundSide(margins.left, marginPixels.left);
  boundSide(margins.right, marginPixels.right);
  boundSide(margins.top, marginPixels.top);
  boundSide(margins.bottom, marginPixels.bottom);
  boundSide(padding.left, paddingPixels.left);
  boundSide(padding.right, paddingPixels.right);
  boundSide(padding.top, paddingPixels.top);
  boundSide(padding.bottom, paddingPixels.bottom);
  boundSide(borders.left.width, borderPixels.left);
  boundSide(borders.right.width, borderPixels.right);
  boundSide(borders.top.width, borderPixels.top);
  boundSide(borders.bottom.width, borderPixels.bottom);
  auto& radius = borders.radius;
  for (litehtml::css_length* corner :
       {&radius.top_left_x, &radius.top_left_y, &radius.top_right_x, &radius.top_right_y,
        &radius.bottom_right_x, &radius.bottom_right_y, &radius.bottom_left_x,
        &radius.bottom_left_y})
    bound(*corner);
  auto& background = (tag.*(&TagBounds::m_bg)).m_position;
  // Only the written lengths are bounded here, with no resolved side to refresh beside them.
  for (litehtml::css_length* length :
       {&(tag.*(&TagBounds::m_css_width)), &(tag.*(&TagBounds::m_css_height)),
        &(tag.*(&TagBounds::m_css_min_width)), &(tag.*(&TagBounds::m_css_min_height)),
        &(tag.*(&TagBounds::m_css_max_width)), &(tag.*(&TagBounds::m_css_max_height)),
        &(tag.*(&TagBounds::m_css_text_indent)), &(tag.*(&TagBounds::m_css_border_spacing_x)),
        &(tag.*(&TagBounds::m_css_border_spacing_y)), &background.x, &background.y,
        &background.width, &background.height})
    bound(*length);
  // A positioned box is moved as far as a page is shown.
  auto& offsets = tag.*(&TagBounds::m_css_offsets);
  for (litehtml::css_length* offset :
       {&offsets.left, &offsets.top, &offsets.right, &offsets.bottom})
    bound(*offset, kMaxPageExtent);
  // These are plain pixel counts, clamped directly; a negative one becomes 0.
  for (int* length : {&(tag.*(&TagBounds::m_line_height)), &(tag.*(&TagBounds::m_border_spacing_x)),
                      &(tag.*(&TagBounds::m_border_spacing_y))})
    *length = std::clamp(*length, 0, kMaxPageLength);
}

}  // namespace platform::ui
