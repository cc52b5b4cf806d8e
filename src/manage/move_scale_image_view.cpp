/*
 * Shows a picture through a movable lens: lensRect_ is the visible part in picture pixels, and
 * scale_ is how many points a pixel takes on screen. Drags and pinches both end in moveToX, which
 * settles the lens, draws that part into a new image and sizes imageView_ to fit. Each drawing
 * starts from the whole originImage_, so repeated zooming does not build up blur.
 */
#include "manage/move_scale_image_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphics_context.h"

using platform::ui::Point;
using platform::ui::Rect;

MoveScaleImageView::MoveScaleImageView(const Rect& frame) : View(frame) {
  imageView_ = std::make_shared<platform::ui::ImageView>(frame);
  addSubview(imageView_);
  setUserInteractionEnabled(true);
}

void MoveScaleImageView::setImage(const platform::ui::ImagePtr& image) {
  if (!image) return;
  // The picture at one point per pixel.
  const platform::ui::Size pixels{static_cast<double>(image->pixelWidth()),
                                  static_cast<double>(image->pixelHeight())};
  originImage_ = platform::ui::Image::draw(pixels, 1, [&](platform::ui::GraphicsContext& context) {
    context.drawImage(*image, Rect({0, 0}, pixels));
  });
  lensRect_ = imageView_->frame();
  // A positive movement pulls the lens up and left, so this one sends it toward the picture's top
  // left corner.
  moveToX(image->size().width, image->size().height);
}

void MoveScaleImageView::moveToX(double dx, double dy) {
  if (!originImage_) return;
  resetLens({dx, dy});
  const Rect lens = lensRect_;
  imageView_->setImage(
      platform::ui::Image::draw(lens.size, 1, [this, lens](platform::ui::GraphicsContext& context) {
        // Shifting the picture by minus the lens origin leaves just the lens part inside the new
        // image: with lens x 50, pixel column 50 lands at 0.
        context.drawImage(*originImage_, Rect({-lens.x(), -lens.y()}, originImage_->size()));
      }));
  resetMonitor();
}

void MoveScaleImageView::resetLens(Point movement) {
  const auto picture = originImage_->size();
  // The lens is never larger than the picture, so pulling it back to picture.width - w below
  // cannot make x negative.
  const double w = std::min(frame().width() / scale_, picture.width);
  const double h = std::min(frame().height() / scale_, picture.height);
  // The picture follows the finger, so the lens goes the other way: 40 points right at scale 2
  // takes x from 100 to 80.
  double x = std::max(0.0, lensRect_.x() - movement.x / scale_);
  double y = std::max(0.0, lensRect_.y() - movement.y / scale_);
  if (x + w > picture.width) x = picture.width - w;
  if (y + h > picture.height) y = picture.height - h;
  lensRect_ = Rect(x, y, w, h);
}

void MoveScaleImageView::resetMonitor() {
  imageView_->setFrame(Rect(0, 0, lensRect_.width() * scale_, lensRect_.height() * scale_));
  setNeedsDisplay();
}

void MoveScaleImageView::scaleTo(double factor) {
  scale_ = std::clamp(scale_ * factor, kMinimumScale, kMaximumScale);
  const auto shown = imageView_->frame().size;
  moveToX(shown.width, shown.height);
}

double MoveScaleImageView::spaceToPoint(Point p, Point q) {
  const float dx = static_cast<float>(p.x - q.x), dy = static_cast<float>(p.y - q.y);
  return std::sqrt(dx * dx + dy * dy);
}

void MoveScaleImageView::touchesBegan(const platform::ui::TouchList& touches,
                                      const platform::ui::Event&) {
  if (touches.size() == 2)
    originSpace_ = spaceToPoint(touches[0].locationInView(this), touches[1].locationInView(this));
  else if (touches.size() == 1)
    gestureStartPoint_ = touches[0].locationInView(this);
}

void MoveScaleImageView::touchesMoved(const platform::ui::TouchList& touches,
                                      const platform::ui::Event&) {
  if (touches.size() == 2) {
    const double d = spaceToPoint(touches[0].locationInView(this), touches[1].locationInView(this));
    // A second finger can land after the first without a two-touch start to record the distance;
    // taking the current one keeps the division below from dividing by zero.
    if (originSpace_ == 0) originSpace_ = d;
    if (std::fabs(static_cast<float>(d - originSpace_)) >= kThreshold) {
      scaleTo(d / originSpace_);
      // The next factor counts from here: steps from 100 to 120 and on to 150 give 1.2 and 1.25,
      // together 1.5.
      originSpace_ = d;
    }
  } else if (touches.size() == 1) {
    const Point at = touches[0].locationInView(this);
    offsetX_ = at.x - gestureStartPoint_.x;
    offsetY_ = at.y - gestureStartPoint_.y;
    if (std::fabs(static_cast<float>(offsetX_)) >= kThreshold ||
        std::fabs(static_cast<float>(offsetY_)) >= kThreshold) {
      moveToX(offsetX_, offsetY_);
      // Moved on only after a step is drawn, so drags shorter than kThreshold add up until they
      // reach it.
      gestureStartPoint_ = at;
    }
  }
}
