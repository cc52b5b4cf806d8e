/*
 * Places and paints the placeholder of a form field. placeholderRectForBounds measures the text
 * with the field's own font and takes its height from placeholderHeigh to centre it.
 * drawPlaceholderInRect paints one line in a fixed 15-point system font inside the rectangle it is
 * given.
 */
#include "kit/common_field.h"

#include <algorithm>

#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::Size;

CommonField::CommonField(const Rect& frame) : TextField(frame) {
  // The placeholder's rectangle is worked out for vertical centring.
  setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
}

double CommonField::placeholderHeigh(const std::string& text, const std::optional<Font>& font) {
  if (!font) return 0;
  const Rect screen = platform::ui::Screen::main().bounds();
  const std::string measured = text.empty() ? "占位符" : text;
  const Size box = platform::ui::measureText(measured, *font, screen.width(), 0,
                                             platform::ui::LineBreakMode::WordWrap);
  // The cap matters for text that wraps over many lines: on a screen 568 points high the result is
  // at most 504.
  return std::min(box.height, screen.height() - 64);
}

Rect CommonField::placeholderRectForBounds(const Rect& bounds) const {
  const double placeholderWidth = platform::ui::measureText(placeholder(), font()).width;
  const double textHeight = placeholderHeigh(placeholder(), font());
  const double version = platform::ui::Device::current().systemVersionNumber();
  // From version 6.0 up to, but not including, 7.0 the rectangle starts at the top of the bounds.
  // Otherwise, bounds at y 0 and 44 high with text 18 high give 0 + 22 - 9 = 13.
  const double top = version >= 6.0 && version < 7.0
                         ? bounds.y()
                         : bounds.y() + bounds.height() / 2 - textHeight / 2;
  // The left edge is set back by the text's width: a field 200 wide with text 60 wide starts it at
  // 140.
  return Rect(frame().width() + bounds.x() - placeholderWidth, top, bounds.width() - 10,
              bounds.height());
}

void CommonField::drawPlaceholderInRect(platform::ui::GraphicsContext& context, const Rect& rect) {
  platform::ui::TextStyle style;
  style.font = Font::systemFont(15);
  style.color = placeholderColor();
  style.lines = 1;
  context.drawText(placeholder(), rect, style);
}
