/*
 * Shows one of two pictures, picked anew at each measuring and drawing from the highlighted state,
 * so each setter only stores its value and asks for a redraw; none of them changes the frame.
 */
#include "platform/ui/image_view.h"

#include "platform/ui/graphics_context.h"

namespace platform::ui {

ImageView::ImageView() {
  setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

// The base is initialised first, so the size is read before image is moved into the member.
ImageView::ImageView(ImagePtr image, ImagePtr highlightedImage)
    : View(image ? Rect{{0, 0}, image->size()} : Rect{}),
      image_(std::move(image)),
      highlightedImage_(std::move(highlightedImage)) {
  setUserInteractionEnabled(false);
}

void ImageView::setImage(ImagePtr image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(ImagePtr image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

// Without a highlighted picture the normal one stays, so the result is null only when image_ is.
ImagePtr ImageView::currentImage() const {
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

Size ImageView::sizeThatFits(Size) const {
  auto image = currentImage();
  return image ? image->size() : Size{};
}

void ImageView::draw(GraphicsContext& context, const Rect&) {
  auto image = currentImage();
  if (!image) return;
  // A stretchable picture fills the bounds whatever the content mode.
  const Rect target =
      image->isStretchable() ? bounds() : contentRect(contentMode(), image->size(), bounds());
  context.drawImage(*image, target);
}

}  // namespace platform::ui
