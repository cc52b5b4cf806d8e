/*
 * Fills a view with two stacked colour bands. The border is read from the label's frame at each
 * draw, so a label that moves later needs another redraw.
 */
#include "kit/reset_color_view.h"

#include "kit/color_process.h"
#include "platform/ui/graphics_context.h"

using platform::ui::Rect;

void ResetColorView::setLastL(std::shared_ptr<platform::ui::Label> label) {
  lastL_ = std::move(label);
  setNeedsDisplay();
}

void ResetColorView::draw(platform::ui::GraphicsContext& context, const Rect& rect) {
  View::draw(context, rect);
  // No label puts the border at 0, leaving the upper band without height.
  const double split = lastL_ ? lastL_->frame().maxY() : 0;
  context.fillRect(Rect(0, 0, rect.width(), split), Color_Process::colorWithHexString("#e1e1e1"));
  context.fillRect(Rect(0, split, rect.width(), rect.height() - split),
                   Color_Process::colorWithHexString("#faf9f7"));
}
