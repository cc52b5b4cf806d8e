/*
 * Makes small pictures for the interface: stretchable resources, redrawn copies and single lines
 * on a clear ground. Null stands for no picture, so callers need to check the result.
 */
#include "kit/uiimage_image.h"

#include "platform/ui/graphics_context.h"

using platform::ui::Color;
using platform::ui::GraphicsContext;
using platform::ui::Image;
using platform::ui::ImagePtr;
using platform::ui::Rect;
using platform::ui::Size;

ImagePtr stretchImageWithName(const std::string& name) {
  auto image = Image::named(name);
  if (!image) return nullptr;
  const Size size = image->size();
  // The casts drop fractions: a picture of 25 by 11 gets caps of 12 and 5.
  return image->stretchable(static_cast<int>(size.width / 2), static_cast<int>(size.height / 2));
}

ImagePtr narrowImageSource(const ImagePtr& source, Size size) {
  // Checked before drawing, because the drawing step dereferences the source.
  if (!source || size.width <= 0 || size.height <= 0) return nullptr;
  return Image::draw(size, 1.0, [&](GraphicsContext& context) {
    context.drawImage(*source, Rect(0, 0, size.width, size.height));
  });
}

ImagePtr drawLineBgSize(Size size, const Color& color) {
  if (size.width <= 0 || size.height <= 0) return nullptr;
  return Image::draw(size, 1.0, [&](GraphicsContext& context) {
    context.fillRect(Rect(0, 0, size.width, size.height), Color::clearColor());
    // The stroke is centred on its path, so half its width falls on either side of the middle.
    context.strokeLine({0, size.height / 2}, {size.width, size.height / 2}, color, 1);
  });
}

ImagePtr drawVerticalLineBgSize(Size size, const Color& color) {
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // Twice the size both ways, so x = size.width is the middle of the canvas: a size of 10 by 20
  // gives a canvas of 20 by 40 with the line at x = 10. Code that lays the picture out must count
  // on the doubled size.
  const Size canvas{size.width * 2, size.height * 2};
  return Image::draw(canvas, 1.0, [&](GraphicsContext& context) {
    context.fillRect(Rect(0, 0, canvas.width, canvas.height), Color::clearColor());
    context.strokeLine({size.width, 0}, {size.width, canvas.height}, color, 1);
  });
}
