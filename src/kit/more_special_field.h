#pragma once

#include "platform/ui/text_field.h"

// The password-change fields: text 10 points in and 5 narrower than the
// bounds, the placeholder drawn in light grey 15-point text, the right view
// at (width - 35, 10) sized 30 x 20.
class MoreSpecialField : public platform::ui::TextField {
 public:
  using TextField::TextField;

  platform::ui::Rect placeholderRectForBounds(const platform::ui::Rect& bounds) const override;
  platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds) const override;
  platform::ui::Rect editingRectForBounds(const platform::ui::Rect& bounds) const override;
  platform::ui::Rect rightViewRectForBounds(const platform::ui::Rect& bounds) const override;
  void drawPlaceholderInRect(platform::ui::GraphicsContext& context,
                             const platform::ui::Rect& rect) override;
};
