#pragma once

#include <functional>
#include <memory>

#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"

// The image-cropping screen of the head-portrait upload: the picked picture
// with the 3:2 frame that will be kept, and "取消" / "确定". It reports back
// the cropped picture or the cancellation; it never leaves the stack by
// itself.
class ImageCropViewController : public platform::ui::ViewController {
 public:
  using Finished = std::function<void(platform::ui::ImagePtr cropped)>;
  using Cancelled = std::function<void()>;

  ImageCropViewController(platform::ui::ImagePtr image, Finished finished, Cancelled cancelled);
  void viewDidLoad() override;
  // The middle band of the picture in the proportions 3:2.
  static platform::ui::ImagePtr cropped(const platform::ui::Image& image);
  void finish();
  void cancel();

  const platform::ui::ImagePtr& image() const { return image_; }

 private:
  platform::ui::ImagePtr image_;
  Finished finished_;
  Cancelled cancelled_;
};
