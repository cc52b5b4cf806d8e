#pragma once

#include "platform/ui/color.h"
#include "platform/ui/view.h"

namespace platform::ui {

// A horizontal progress bar: the track across the whole view and the bar
// over its first `progress` share (0.0 to 1.0).
class ProgressView : public View {
 public:
  explicit ProgressView(const Rect& frame = {});

  float progress() const { return progress_; }
  // Held to 0.0 ... 1.0; an animated change shows the new value at once.
  void setProgress(float progress, bool animated = false);
  const Color& progressTintColor() const { return progressTint_; }
  void setProgressTintColor(const Color& color);
  const Color& trackTintColor() const { return trackTint_; }
  void setTrackTintColor(const Color& color);

  void draw(GraphicsContext& context, const Rect& rect) override;

 private:
  float progress_ = 0;
  Color progressTint_ = Color::rgb(0, 122, 255);
  Color trackTint_ = Color::rgb(0xb8, 0xb8, 0xb8);
};

}  // namespace platform::ui
