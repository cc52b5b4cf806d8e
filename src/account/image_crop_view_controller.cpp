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
  platform::ui::ViewController::viewDidLoad();
  setTitle("裁剪");
  const auto screen = platform::ui::Screen::main().bounds();
  auto root = view();
  root->setBackgroundColor(Color::blackColor());
  auto picture =
      std::make_shared<platform::ui::ImageView>(Rect(0, 40, screen.width(), screen.width() / 1.5));
  picture->setImage(image_ ? cropped(*image_) : nullptr);
  root->addSubview(picture);
  auto self = sharedAs<ImageCropViewController>();
  const double y = screen.height() - 64 - 60;
  auto cancelButton = std::make_shared<platform::ui::Button>(Rect(20, y, 80, 40));
  cancelButton->setTitle("取消");
  cancelButton->setTitleColor(Color::whiteColor());
  cancelButton->addAction(platform::ui::kControlEventTouchUpInside,
                          [weak = std::weak_ptr(self)](platform::ui::Control&) {
                            if (auto me = weak.lock()) me->cancel();
                          });
  root->addSubview(cancelButton);
  auto doneButton = std::make_shared<platform::ui::Button>(Rect(screen.width() - 100, y, 80, 40));
  doneButton->setTitle("确定");
  doneButton->setTitleColor(Color::whiteColor());
  doneButton->addAction(platform::ui::kControlEventTouchUpInside,
                        [weak = std::weak_ptr(self)](platform::ui::Control&) {
                          if (auto me = weak.lock()) me->finish();
                        });
  root->addSubview(doneButton);
}

platform::ui::ImagePtr ImageCropViewController::cropped(const platform::ui::Image& image) {
  const auto size = image.size();
  double w = size.width, h = size.width / 1.5;
  if (h > size.height) {
    h = size.height;
    w = h * 1.5;
  }
  const double x = (size.width - w) / 2, y = (size.height - h) / 2;
  return platform::ui::Image::draw({w, h}, image.scale(), [&](platform::ui::GraphicsContext& ctx) {
    ctx.drawImage(image, Rect(-x, -y, size.width, size.height));
  });
}

void ImageCropViewController::finish() {
  if (finished_ && image_) finished_(cropped(*image_));
}

void ImageCropViewController::cancel() {
  if (cancelled_) cancelled_();
}
