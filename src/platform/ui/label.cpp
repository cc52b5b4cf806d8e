#include "platform/ui/label.h"

#include <algorithm>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

Label::Label() {
  setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = color;
  setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  lines_ = std::max(0, lines);
  setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreak_ = mode;
  setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color) {
  shadowColor_ = color;
  setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSizeToFitWidth_ = adjusts;
  setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  setNeedsDisplay();
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
  Size s = measureText(text_, font_, bounds.width(), lines, lineBreak_);
  s.width = std::min(s.width, bounds.width());
  s.height = std::min(s.height, bounds.height());
  return {bounds.origin, s};
}

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
  if (text_.empty()) return;
  const Size s = measureText(text_, font_, rect.width(), lines_, lineBreak_);
  const double h = std::min(s.height, rect.height());
  const Rect box{rect.x(), rect.y() + (rect.height() - h) / 2, rect.width(), h};
  TextStyle style;
  style.font = font_;
  style.color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
  if (!enabled_) style.color = style.color.withAlpha(style.color.alpha * 0.44);
  style.alignment = alignment_;
  style.lines = lines_;
  style.lineBreakMode = lineBreak_;
  style.shadowColor = shadowColor_;
  style.shadowOffset = shadowOffset_;
  context.drawText(text_, box, style);
}

Size Label::sizeThatFits(Size size) const {
  // A single-line label grows to its whole text; a multi-line one wraps at
  // the width it is offered.
  const double width = lines_ == 1 ? 0 : size.width;
  return measureText(text_, font_, width, lines_, lineBreak_);
}

void Label::draw(GraphicsContext& context, const Rect&) {
  drawTextInRect(context, bounds());
}

}  // namespace platform::ui
