/*
 * Shows a picture with a 3:2 band outlined and cuts that band out on confirmation. The band is
 * worked out twice, in screen points by viewDidLoad and in the picture's own size by cropped();
 * both take the largest centred 3:2 area, and the two must stay in step for the frame to match the
 * result. The endings only call the callbacks given to the constructor, which decide whether the
 * screen goes away.
 */
#include "account/image_crop_view_controller.h"

#include <algorithm>

#include "kit/weak_action.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"

namespace {
using platform::ui::Color;
using platform::ui::Rect;
}  // namespace

ImageCropViewController::ImageCropViewController(platform::ui::ImagePtr image, Finished finished,
                                                 Cancelled cancelled)
    : image_(std::move(image)), finished_(std::move(finished)), cancelled_(std::move(cancelled)) {}

void ImageCropViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("裁剪");
  const auto screen = platform::ui::Screen::main().bounds();
  auto root = view();
  root->setBackgroundColor(Color::blackColor());
  // The whole picture, fitted, with a frame around the band that is kept.
  const Rect area(0, 20, screen.width(), screen.height() - 64 - 100);
  auto picture = std::make_shared<platform::ui::ImageView>(area);
  picture->setImage(image_);
  picture->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  root->addSubview(picture);
  // The band for a missing or sizeless picture: 10 points in from each side and centred in height.
  // An area 320 wide gives 300 by 200, starting 100 above the middle.
  Rect band(area.x() + 10, area.y() + area.height() / 2 - (area.width() - 20) / 3,
            area.width() - 20, (area.width() - 20) / 1.5);
  if (image_ && image_->size().width > 0 && image_->size().height > 0) {
    const auto size = image_->size();
    // The same scale as the aspect fit, so the band follows the visible picture and not the black
    // margins. In an area of 320 by 316, a picture of 640 by 320 is shown at 320 by 160; full
    // width would need a height of 213, so the band becomes 240 by 160.
    const double fit = std::min(area.width() / size.width, area.height() / size.height);
    const double shownW = size.width * fit, shownH = size.height * fit;
    double w = shownW, h = shownW / 1.5;
    if (h > shownH) {
      h = shownH;
      w = h * 1.5;
    }
    band = Rect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
  }
  cropFrame_ = std::make_shared<platform::ui::View>(band);
  cropFrame_->setBackgroundColor(Color::clearColor());
  cropFrame_->layer().setBorderColor(Color::whiteColor());
  cropFrame_->layer().setBorderWidth(2);
  cropFrame_->setUserInteractionEnabled(false);
  root->addSubview(cropFrame_);
  auto self = sharedAs<ImageCropViewController>();
  const double y = screen.height() - 64 - 60;
  auto cancelButton = std::make_shared<platform::ui::Button>(Rect(20, y, 80, 40));
  cancelButton->setTitle("取消");
  cancelButton->setTitleColor(Color::whiteColor());
  cancelButton->addTarget(self, &ImageCropViewController::cancel,
                          platform::ui::kControlEventTouchUpInside);
  root->addSubview(cancelButton);
  auto doneButton = std::make_shared<platform::ui::Button>(Rect(screen.width() - 100, y, 80, 40));
  doneButton->setTitle("确定");
  doneButton->setTitleColor(Color::whiteColor());
  doneButton->addTarget(self, &ImageCropViewController::finish,
                        platform::ui::kControlEventTouchUpInside);
  root->addSubview(doneButton);
}

platform::ui::ImagePtr ImageCropViewController::cropped(const platform::ui::Image& image) {
  const auto size = image.size();
  // Full width is tried first, then full height if the band would be too tall. 300 by 400 keeps
  // 300 by 200 from y = 100; 640 by 320 keeps 480 by 320 from x = 80.
  double w = size.width, h = size.width / 1.5;
  if (h > size.height) {
    h = size.height;
    w = h * 1.5;
  }
  const double x = (size.width - w) / 2, y = (size.height - h) / 2;
  // The whole picture is drawn shifted left and up on a canvas of the band's size, so what falls
  // outside is cut off. Passing on the picture's scale keeps its pixel density.
  return platform::ui::Image::draw({w, h}, image.scale(), [&](platform::ui::GraphicsContext& ctx) {
    ctx.drawImage(image, Rect(-x, -y, size.width, size.height));
  });
}

void ImageCropViewController::finish() {
  // Without a picture nothing is reported and the screen stays.
  if (finished_ && image_) finished_(cropped(*image_));
}

// The base class is not called, so the back item leaves the screen only if the cancel callback
// does so.
void ImageCropViewController::backController(platform::ui::Control&) {
  cancel();
}

void ImageCropViewController::cancel() {
  if (cancelled_) cancelled_();
}
