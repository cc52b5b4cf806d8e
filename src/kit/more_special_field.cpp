/*
 * Shifts the areas of a text field and draws its placeholder itself. The rect methods only compute
 * geometry from the bounds they are given, and drawing uses the rect handed in.
 */
#include "kit/more_special_field.h"

#include "platform/foundation/log.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

Rect MoreSpecialField::placeholderRectForBounds(const Rect& bounds) const {
  const double version = platform::ui::Device::current().systemVersionNumber();
  // Only systems from 6.0 up to but not including 7.0 raise the rectangle: with y at 0, version
  // 6.1 gives -10 and 7.0 gives 0.
  const double y = version >= 6.0 && version < 7.0 ? bounds.y() - 10 : bounds.y();
  return Rect(bounds.x() + 6, y, bounds.width() - 3, bounds.height());
}

Rect MoreSpecialField::textRectForBounds(const Rect& bounds) const {
  return Rect(bounds.x() + 10, bounds.y(), bounds.width() - 5, bounds.height());
}

Rect MoreSpecialField::editingRectForBounds(const Rect& bounds) const {
  // The same rectangle as for resting text, so the text does not jump when editing starts.
  return textRectForBounds(bounds);
}

Rect MoreSpecialField::rightViewRectForBounds(const Rect& bounds) const {
  // In a field 200 wide the view spans 165 to 195, leaving 5 points at the right.
  return Rect(bounds.width() - 35, 10, 30, 20);
}

void MoreSpecialField::drawPlaceholderInRect(platform::ui::GraphicsContext& context,
                                             const Rect& rect) {
  platform::log("ident:" + restorationIdentifier(), "placeholder:" + placeholder());
  platform::ui::TextStyle style;
  style.font = platform::ui::Font::systemFont(15);
  style.color = placeholderColor();
  style.lines = 1;
  context.drawText(placeholder(), Rect(rect.x() + 5, 10, rect.width(), rect.height()), style);
}
