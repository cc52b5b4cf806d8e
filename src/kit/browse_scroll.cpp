/*
 * Builds a black scroll view that acts as its own delegate, so the zoom callbacks come back to the
 * object that owns the zoomed view. addGroundImageObj() supplies that view,
 * viewForZoomingInScrollView() hands it to the scroll view, and scrollViewDidZoom() places it
 * again after each zoom step.
 */
#include "kit/browse_scroll.h"

#include "platform/foundation/log.h"

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::View;
using platform::ui::ViewPtr;

std::shared_ptr<BrowseScroll> BrowseScroll::make(const Rect& frame) {
  auto scroll = std::make_shared<BrowseScroll>(frame);
  scroll->setBouncesZoom(true);
  scroll->setShowsHorizontalScrollIndicator(true);
  scroll->setShowsVerticalScrollIndicator(true);
  scroll->setDelegate(std::static_pointer_cast<platform::ui::ScrollViewDelegate>(scroll));
  scroll->setMinimumZoomScale(1.0);
  scroll->setMaximumZoomScale(5.0);
  scroll->setScrollEnabled(true);
  scroll->setAlwaysBounceVertical(true);
  scroll->setBackgroundColor(Color::blackColor());
  return scroll;
}

void BrowseScroll::addGroundImageObj(const std::shared_ptr<View>& view) {
  backgroundImageView_ = view;
  if (view) view->setUserInteractionEnabled(true);
  platform::log("UIPanGestureRecognizer", view ? view->className() : "none");
}

// A view narrower than the area gets half the spare width as an offset: bounds 320 and content 200
// give 60 + 100 = 160, the area's middle. With content 640 the offset is 0 and the centre 320, so
// the view starts at the content's left edge and can be scrolled in full.
void BrowseScroll::scrollViewDidZoom(ScrollView& scrollView) {
  if (!backgroundImageView_) return;
  const auto bounds = scrollView.bounds().size;
  const auto content = scrollView.contentSize();
  const double ox = bounds.width > content.width ? (bounds.width - content.width) / 2 : 0;
  const double oy = bounds.height > content.height ? (bounds.height - content.height) / 2 : 0;
  backgroundImageView_->setCenter({ox + content.width / 2, oy + content.height / 2});
}

ViewPtr BrowseScroll::viewForZoomingInScrollView(ScrollView&) {
  platform::log("backgroundImageView", backgroundImageView_ ? "set" : "none");
  return backgroundImageView_;
}
