#pragma once

#include <optional>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/text_field.h"

// The entry field of a form row: it draws its placeholder itself, in light
// grey 15-point text that ends at the field's right edge, centred
// vertically.
class CommonField : public platform::ui::TextField {
 public:
  explicit CommonField(const platform::ui::Rect& frame);

  platform::ui::Rect placeholderRectForBounds(const platform::ui::Rect& bounds) const override;
  void drawPlaceholderInRect(platform::ui::GraphicsContext& context,
                             const platform::ui::Rect& rect) override;

  // The height text needs in font (within the screen's width and its height
  // less 64); 0 without a font; an empty text is measured as "占位符".
  static double placeholderHeigh(const std::string& text,
                                 const std::optional<platform::ui::Font>& font);
};
