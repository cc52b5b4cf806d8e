#pragma once

#include <functional>
#include <memory>

#include "kit/ui_navigation_extends.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

// The image-cropping screen of the head-portrait upload: the picked picture
// with the 3:2 frame that will be kept, and "取消" / "确定". It reports back
// the cropped picture or the cancellation (the back item cancels too); it
// never leaves the stack by itself.
class ImageCropViewController : public UINavigationExtends {
 public:
  using Finished = std::function<void(platform::ui::ImagePtr cropped)>;
  using Cancelled = std::function<void()>;

  ImageCropViewController(platform::ui::ImagePtr image, Finished finished, Cancelled cancelled);
  void viewDidLoad() override;
  // The middle band of the picture in the proportions 3:2.
  static platform::ui::ImagePtr cropped(const platform::ui::Image& image);
  void finish();
  void cancel();
  void backController(platform::ui::Control& sender) override;

  // The frame drawn over the part of the picture that will be kept.
  const platform::ui::ViewPtr& cropFrame() const { return cropFrame_; }

  const platform::ui::ImagePtr& image() const { return image_; }

 private:
  platform::ui::ImagePtr image_;
  Finished finished_;
  Cancelled cancelled_;
  platform::ui::ViewPtr cropFrame_;
};
