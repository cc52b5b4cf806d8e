#pragma once

#include <memory>

#include "platform/ui/scroll_view.h"

// The zoomable area of the picture viewer: a black scroll view that is its
// own delegate, zooms its background picture view (1.0 to 5.0 unless
// narrowed) and keeps that view centred while it is smaller than the area.
class BrowseScroll : public platform::ui::ScrollView, public platform::ui::ScrollViewDelegate {
 public:
  static std::shared_ptr<BrowseScroll> make(const platform::ui::Rect& frame);

  // Makes view the zoomed view and lets it take touches.
  void addGroundImageObj(const std::shared_ptr<platform::ui::View>& view);

  void scrollViewDidZoom(platform::ui::ScrollView& scrollView) override;
  platform::ui::ViewPtr viewForZoomingInScrollView(platform::ui::ScrollView& scrollView) override;

  const std::shared_ptr<platform::ui::View>& backgroundImageView() const {
    return backgroundImageView_;
  }
  void setBackgroundImageView(std::shared_ptr<platform::ui::View> view) {
    backgroundImageView_ = std::move(view);
  }

  explicit BrowseScroll(const platform::ui::Rect& frame) : ScrollView(frame) {}

 private:
  std::shared_ptr<platform::ui::View> backgroundImageView_;
};
