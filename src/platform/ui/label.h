#pragma once

#include <optional>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/view.h"

namespace platform::ui {

// A read-only text. It takes no touches unless told to, draws its text
// centred vertically in its bounds, and sizes itself to its text with
// sizeToFit(). Subclasses may place the text differently by overriding
// textRectForBounds() and drawTextInRect().
class Label : public View {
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
  // Shrink to fit: a text wider than the bounds is set in a smaller font,
  // down to minimumScaleFactor of the font's size (0: as small as it takes).
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);

  // Where the text goes inside bounds with at most `lines` lines (0: no
  // limit): the text's size, at the bounds' origin, no larger than bounds.
  virtual Rect textRectForBounds(const Rect& bounds, int lines) const;
  // Draws the text centred vertically in rect (draw() passes the bounds).
  virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);

  Size sizeThatFits(Size size) const override;
  void draw(GraphicsContext& context, const Rect& rect) override;
  std::string displayedText() const override { return text_; }

 private:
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
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumScaleFactor_ = 0;
};

}  // namespace platform::ui
