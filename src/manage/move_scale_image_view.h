#pragma once

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

// A lens over a large picture: it shows the part under the lens, scaled.
// One finger drags the part shown (the picture follows the finger), two
// fingers pinch it larger or smaller (scale 0.1 to 10); both act only after
// 10 points of movement. The lens stays within the picture.
class MoveScaleImageView : public platform::ui::View {
 public:
  static constexpr double kThreshold = 10;
  static constexpr double kMinimumScale = 0.1;
  static constexpr double kMaximumScale = 10;

  explicit MoveScaleImageView(const platform::ui::Rect& frame);

  void setImage(const platform::ui::ImagePtr& image);
  const std::shared_ptr<platform::ui::ImageView>& getImageViewObj() const { return imageView_; }
  void moveToX(double dx, double dy);
  void resetLens(platform::ui::Point movement);
  void resetMonitor();
  void scaleTo(double factor);
  static double spaceToPoint(platform::ui::Point p, platform::ui::Point q);

  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;
  void touchesMoved(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;
  void touchesEnded(const platform::ui::TouchList&, const platform::ui::Event&) override {}

  double scale() const { return scale_; }
  const platform::ui::Rect& lensRect() const { return lensRect_; }

 private:
  platform::ui::ImagePtr originImage_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  platform::ui::Point gestureStartPoint_;
  double offsetX_ = 0, offsetY_ = 0;
  double originSpace_ = 0;
  double scale_ = 1.0;
  platform::ui::Rect lensRect_;
};
