#pragma once

#include <memory>

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

// A scroll view over one image view 2.5 times the application frame,
// zoomable from the scale that fits its width up to 1, kept centred while
// smaller than the view. handleDoubleTap zooms 1.5 times about the tap for
// a double-tap recognizer its user attaches.
class MRZoomScrollView : public platform::ui::ScrollView, public platform::ui::ScrollViewDelegate {
 public:
  static std::shared_ptr<MRZoomScrollView> initWithFrame(const platform::ui::Rect& frame);
  using ScrollView::ScrollView;

  void initImageView();
  void handleDoubleTap(platform::ui::GestureRecognizer& recognizer);
  platform::ui::Rect zoomRectForScale(float scale, platform::ui::Point center) const;

  platform::ui::ViewPtr viewForZoomingInScrollView(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndZooming(platform::ui::ScrollView& scrollView, platform::ui::View* view,
                               double scale) override;

  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  void setImageView(std::shared_ptr<platform::ui::ImageView> view) { imageView_ = std::move(view); }

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
};
