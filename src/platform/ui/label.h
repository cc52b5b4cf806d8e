#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/selectable_text.h"
#include "platform/ui/text_editing.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/view.h"

namespace platform::ui {

// A read-only text. It takes no touches unless told to, draws its text
// centred vertically in its bounds, and sizes itself to its text with
// sizeToFit(). Subclasses may place the text differently by overriding
// textRectForBounds() and drawTextInRect(). A selectable label's text (a
// message's body) is selected and copied with the desktop's pointer and
// keys (see SelectableText), the selection drawn behind it.
class Label : public View, public SelectableText {
 public:
  Label();
  explicit Label(const Rect& frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  // 0: as many lines as the text needs.
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreak_; }
  void setLineBreakMode(LineBreakMode mode);
  const std::optional<Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Shrinking to fit: when on, a text wider than the bounds (or, with more
  // lines, taller) is set in a smaller font, down to the larger of
  // minimumFontSize and minimumScaleFactor times the font's size (with
  // neither given, as far as the text needs); only what still does not fit
  // is broken as the line-break mode says.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double size);
  // The font the text is drawn in within a box of that size: the font, or
  // the shrunk one when the label shrinks to fit.
  Font fittedFont(Size box) const;

  // Where the text goes inside bounds with at most `lines` lines (0: no
  // limit): the text's size, at the bounds' origin, no larger than bounds.
  virtual Rect textRectForBounds(const Rect& bounds, int lines) const;
  // Draws the text centred vertically in rect (draw() passes the bounds).
  virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);

  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable);
  // The selection, in UTF-16 units (empty when none).
  TextRange selectedRange() const { return selection_.selectedRange(); }
  bool selectsText() const override { return selectable_ && !text_.empty(); }
  CaretPlace textPlaceAtPoint(Point point) const override;
  void selectTextBetween(size_t anchor, CaretPlace caret) override;
  void selectTextUnitAtPoint(Point point, TextUnit unit) override;
  void selectAllText() override;
  std::string selectedText() const override;
  void clearTextSelection() override;

  Size sizeThatFits(Size size) const override;
  void draw(GraphicsContext& context, const Rect& rect) override;
  std::string displayedText() const override { return text_; }

 private:
  // The text laid out as drawn in the bounds, and where its box lies.
  std::unique_ptr<TextLayout> drawnLayout(Rect& box) const;
  bool selectable_ = false;
  TextEditing selection_;
  std::string text_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
  LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
  bool enabled_ = true;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  double minimumFontSize_ = 0;
};

}  // namespace platform::ui
