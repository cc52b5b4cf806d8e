/*
 * Aligns a label's text vertically by keeping the base class's text rectangle and replacing only
 * its y.
 */
#include "kit/dp_label.h"

using platform::ui::Rect;

void DPLabel::setVerticalAlignment(int32_t alignment) {
  verticalAlignment_ = alignment;
  setNeedsDisplay();
}

Rect DPLabel::textRectForBounds(const Rect& bounds, int lines) const {
  Rect text = Label::textRectForBounds(bounds, lines);
  // In bounds at y 0 and 50 high, text 20 high gets y 0 for alignment 0, 30 for 2 and 15
  // otherwise.
  if (verticalAlignment_ == 0)
    text.origin.y = bounds.y();
  else if (verticalAlignment_ == 2)
    text.origin.y = bounds.y() + bounds.height() - text.height();
  else
    text.origin.y = bounds.y() + (bounds.height() - text.height()) / 2;
  return text;
}

void DPLabel::drawTextInRect(platform::ui::GraphicsContext& context, const Rect& rect) {
  Label::drawTextInRect(context, textRectForBounds(rect, numberOfLines()));
}
