/*
 * Builds a scroll view that acts as its own zoom delegate over a single oversized image view.
 * initWithFrame makes and sizes the view, then initImageView adds the picture and derives the
 * starting zoom from that size, so the order matters. Later zoom callbacks recentre the picture,
 * and a double tap zooms towards the tapped point.
 */
#include "manage/mr_zoom_scroll_view.h"

#include "platform/ui/screen.h"

using platform::ui::Rect;

std::shared_ptr<MRZoomScrollView> MRZoomScrollView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<MRZoomScrollView>(frame);
  // The delegate is held weakly because the view is its own delegate; a strong pointer would keep
  // it alive for good.
  view->setDelegate(std::weak_ptr<platform::ui::ScrollViewDelegate>(view));
  const auto app = platform::ui::Screen::main().applicationFrame();
  // The application frame's size replaces the one passed in, and must be set before initImageView
  // reads frame().
  view->setFrame(Rect(0, 0, app.width(), app.height()));
  view->initImageView();
  return view;
}

void MRZoomScrollView::initImageView() {
  const auto app = platform::ui::Screen::main().applicationFrame();
  imageView_ =
      std::make_shared<platform::ui::ImageView>(Rect(0, 0, app.width() * 2.5, app.height() * 2.5));
  imageView_->setUserInteractionEnabled(true);
  addSubview(imageView_);
  setContentSize(imageView_->frame().size);
  // With a frame 320 wide the picture is 800 wide, so fit is 0.4.
  const double fit = static_cast<float>(frame().width() / imageView_->frame().width());
  setMinimumZoomScale(fit);
  setZoomScale(fit);
}

platform::ui::ViewPtr MRZoomScrollView::viewForZoomingInScrollView(platform::ui::ScrollView&) {
  return imageView_;
}

void MRZoomScrollView::scrollViewDidZoom(platform::ui::ScrollView& scrollView) {
  const auto b = scrollView.bounds().size;
  const auto content = scrollView.contentSize();
  // Half the spare room on each axis, or 0 once the content fills it: bounds 320 and content 200
  // give 60, so the centre lands at 160.
  const double x = b.width > content.width ? (b.width - content.width) / 2 : 0;
  const double y = b.height > content.height ? (b.height - content.height) / 2 : 0;
  imageView_->setCenter({content.width / 2 + x, content.height / 2 + y});
}

void MRZoomScrollView::scrollViewDidEndZooming(platform::ui::ScrollView&, platform::ui::View*,
                                               double scale) {
  setZoomScale(scale, false);
}

void MRZoomScrollView::handleDoubleTap(platform::ui::GestureRecognizer& recognizer) {
  const float scale = static_cast<float>(zoomScale() * 1.5);
  zoomToRect(zoomRectForScale(scale, recognizer.locationInView(recognizer.view().get())), true);
}

// A larger scale needs a smaller rectangle: at scale 2 a 320-point width shows 160 points, 80 on
// each side of the centre.
Rect MRZoomScrollView::zoomRectForScale(float scale, platform::ui::Point center) const {
  const double h = frame().height() / scale, w = frame().width() / scale;
  return Rect(center.x - w / 2, center.y - h / 2, w, h);
}
