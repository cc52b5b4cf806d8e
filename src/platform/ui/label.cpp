/*
 * Keeps a text and its look, and works out font, size and position afresh whenever the label is
 * drawn or asked. Setters store a value and request a redraw. Drawing and pointer lookup both go
 * through fittedFont() and the same vertical centring, so drawTextInRect() and drawnLayout() have
 * to change together or the selection drifts away from the letters. The selection counts UTF-16
 * units while the layout counts bytes, so offsets are converted wherever the two meet.
 */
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
  // The new text has to be in place before the caret is reset, because the old selection's offsets
  // may lie past its end.
  text_ = std::move(text);
  selection_.placeCaret(text_, 0);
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
  // A negative count becomes 0, which means no limit.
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
  adjustsFontSize_ = adjusts;
  setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  setNeedsDisplay();
}

void Label::setMinimumFontSize(double size) {
  minimumFontSize_ = std::max(0.0, size);
  setNeedsDisplay();
}

namespace {

// Whether text in font fits box whole: one line no wider than the box, or
// within the lines allowed and the box's height.
bool textFitsBox(const std::string& text, const Font& font, Size box, int lines,
                 LineBreakMode mode) {
  // The single line is measured without a width limit, which gives its natural width. The 0.01
  // absorbs rounding, and the height is not looked at here.
  if (lines == 1) return measureText(text, font).width <= box.width + 0.01;
  const LineBreakMode wrap = mode == LineBreakMode::CharWrap ? mode : LineBreakMode::WordWrap;
  const Size all = measureText(text, font, box.width, 0, wrap);
  const Size allowed = measureText(text, font, box.width, lines, wrap);
  return all.height <= allowed.height + 0.01 && all.height <= box.height + 0.01;
}

}  // namespace

Font Label::fittedFont(Size box) const {
  if (!adjustsFontSize_ || text_.empty() || box.width <= 0) return font_;
  if (textFitsBox(text_, font_, box, lines_, lineBreak_)) return font_;
  constexpr double kSmallestSize = 1;
  // The largest of the lower limits wins: a 17-point font with minimum size 10 and factor 0.5
  // gives max(1, 10, 8.5) = 10. The outer min keeps a minimum above the font's own size from
  // enlarging the text.
  const double smallest = std::min(
      font_.pointSize(),
      std::max({kSmallestSize, minimumFontSize_, font_.pointSize() * minimumScaleFactor_}));
  if (!textFitsBox(text_, font_.withSize(smallest), box, lines_, lineBreak_))
    return font_.withSize(smallest);
  // The largest size, to a quarter point, that fits.
  double fits = smallest, fails = font_.pointSize();
  // Halves the gap between a size known to fit and one known not to. From 10 and 17 the first try
  // is 13.5, and five tries bring the gap below a quarter point. Returning `fits` means the result
  // has itself been measured.
  while (fails - fits > 0.25) {
    const double middle = (fits + fails) / 2;
    (textFitsBox(text_, font_.withSize(middle), box, lines_, lineBreak_) ? fits : fails) = middle;
  }
  return font_.withSize(fits);
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
  Size s = measureText(text_, fittedFont(bounds.size), bounds.width(), lines, lineBreak_);
  // The measured text can be larger than the bounds, for example with more lines than there is
  // height for, so both sides are capped.
  s.width = std::min(s.width, bounds.width());
  s.height = std::min(s.height, bounds.height());
  return {bounds.origin, s};
}

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
  if (text_.empty()) return;
  const Font font = fittedFont(rect.size);
  const Size s = measureText(text_, font, rect.width(), lines_, lineBreak_);
  // Capping the height keeps a text that is too tall starting at the top of rect instead of above
  // it. A 20-point text in a 44-point rect starts 12 points down.
  const double h = std::min(s.height, rect.height());
  const Rect box{rect.x(), rect.y() + (rect.height() - h) / 2, rect.width(), h};
  TextStyle style;
  style.font = font;
  style.color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
  // Dimming multiplies the colour's own alpha, so a half-transparent colour goes from 0.5 to 0.22.
  if (!enabled_) style.color = style.color.withAlpha(style.color.alpha * 0.44);
  style.alignment = alignment_;
  style.lines = lines_;
  style.lineBreakMode = lineBreak_;
  style.shadowColor = shadowColor_;
  style.shadowOffset = shadowOffset_;
  context.drawText(text_, box, style);
}

void Label::setSelectable(bool selectable) {
  selectable_ = selectable;
  if (!selectable) clearTextSelection();
}

// Repeats the font, measuring and centring of drawTextInRect() for the bounds. Callers subtract
// the box's origin from a view point before asking the layout, and add it to the rectangles they
// get back.
std::unique_ptr<TextLayout> Label::drawnLayout(Rect& box) const {
  const Rect rect = bounds();
  const Font font = fittedFont(rect.size);
  const Size s = measureText(text_, font, rect.width(), lines_, lineBreak_);
  const double h = std::min(s.height, rect.height());
  box = {rect.x(), rect.y() + (rect.height() - h) / 2, rect.width(), h};
  return std::make_unique<TextLayout>(text_, font, rect.width(), lines_, lineBreak_, alignment_);
}

CaretPlace Label::textPlaceAtPoint(Point point) const {
  Rect box;
  const auto layout = drawnLayout(box);
  const size_t bytes = layout->caretIndexAtPoint({point.x - box.x(), point.y - box.y()});
  // Counts the UTF-16 units in the bytes before the caret: after one Chinese character the byte
  // index is 3 but the place is 1.
  return {utf16Length(std::string_view(text_).substr(0, bytes))};
}

void Label::selectTextBetween(size_t anchor, CaretPlace caret) {
  if (!selectable_) return;
  selection_.select(text_, anchor, caret.caret);
  setNeedsDisplay();
}

void Label::selectTextUnitAtPoint(Point point, TextUnit unit) {
  if (!selectable_) return;
  Rect box;
  const auto layout = drawnLayout(box);
  const size_t bytes = layout->characterIndexAtPoint({point.x - box.x(), point.y - box.y()});
  selection_.selectUnit(text_, utf16Length(std::string_view(text_).substr(0, bytes)), unit);
  setNeedsDisplay();
}

void Label::selectAllText() {
  if (!selectable_) return;
  selection_.selectAll(text_);
  setNeedsDisplay();
}

std::string Label::selectedText() const {
  return selection_.selectedText(text_);
}

void Label::clearTextSelection() {
  // A zero-length range is just a caret, so there is nothing to clear and no redraw is requested.
  if (selection_.selectedRange().length == 0) return;
  selection_.placeCaret(text_, 0);
  setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
  // A single-line label grows to its whole text; a multi-line one wraps at
  // the width it is offered.
  const double width = lines_ == 1 ? 0 : size.width;
  // Measures in the full font, not the fitted one, so a label sized this way gets room for its
  // text unshrunk.
  return measureText(text_, font_, width, lines_, lineBreak_);
}

void Label::draw(GraphicsContext& context, const Rect&) {
  if (const TextRange selected = selection_.selectedRange(); selectable_ && selected.length > 0) {
    Rect box;
    const auto layout = drawnLayout(box);
    // Filled before the text so that the letters stay on top. The rectangles are moved from layout
    // to view coordinates and cut to the bounds.
    for (const Rect& line :
         layout->rangeRects(byteOffset(text_, selected.location),
                            byteOffset(text_, selected.location + selected.length)))
      context.fillRect(line.offsetBy(box.x(), box.y()).intersection(bounds()), kTextSelectionColor);
  }
  drawTextInRect(context, bounds());
}

}  // namespace platform::ui
