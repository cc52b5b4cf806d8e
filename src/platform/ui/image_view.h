#pragma once

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform::ui {

// Shows a picture, scaled by the content mode (ScaleToFill unless set). It
// takes no touches unless told to. Made with an image and no frame, it takes
// the image's size.
class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  explicit ImageView(ImagePtr image, ImagePtr highlightedImage = nullptr);

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  const ImagePtr& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(ImagePtr image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The picture being shown (the highlighted one while highlighted).
  ImagePtr currentImage() const;

  Size sizeThatFits(Size size) const override;
  void draw(GraphicsContext& context, const Rect& rect) override;

 private:
  ImagePtr image_;
  ImagePtr highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace platform::ui
