#pragma once

#include <cstdint>

#include "platform/ui/label.h"

// A label that puts its text at the top (0), the middle (1) or the bottom
// (2) of its bounds; any value other than 0 and 2 counts as the middle.
// A new label starts at the top.
class DPLabel : public platform::ui::Label {
 public:
  using Label::Label;

  int32_t verticalAlignment() const { return verticalAlignment_; }
  void setVerticalAlignment(int32_t alignment);

  platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds, int lines) const override;
  void drawTextInRect(platform::ui::GraphicsContext& context,
                      const platform::ui::Rect& rect) override;

 private:
  int32_t verticalAlignment_ = 0;
};
