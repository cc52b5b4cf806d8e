/*
 * Paints a two-colour bar from three stored values; the setters store a value and ask for a
 * redraw, and draw() reads what they stored.
 */
#include "platform/ui/progress_view.h"

#include <algorithm>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

ProgressView::ProgressView(const Rect& frame) : View(frame) {}

void ProgressView::setProgress(float progress, bool) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  setNeedsDisplay();
}

void ProgressView::setProgressTintColor(const Color& color) {
  progressTint_ = color;
  setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const Color& color) {
  trackTint_ = color;
  setNeedsDisplay();
}

void ProgressView::draw(GraphicsContext& context, const Rect&) {
  const Rect b = bounds();
  context.fillRect(b, trackTint_);
  // Painted after the track because it lies over it: at progress 0.25 a 200-point-wide view gets a
  // 50-point bar.
  context.fillRect(Rect(b.x(), b.y(), b.width() * progress_, b.height()), progressTint_);
}

}  // namespace platform::ui
