/*
 * Scales a picture to fill a target size and crops the overflow by drawing it into a canvas of
 * that size, partly outside its edges.
 */
#include "kit/uiimage_extras.h"

#include <algorithm>

#include "platform/foundation/log.h"
#include "platform/ui/graphics_context.h"

using platform::ui::GraphicsContext;
using platform::ui::Image;
using platform::ui::ImagePtr;
using platform::ui::Rect;
using platform::ui::Size;

ImagePtr imageByScalingAndCroppingForSize(const Image& source, Size target) {
  const Size own = source.size();
  Rect drawn(0, 0, target.width, target.height);
  // An empty source is kept out of the divisions below.
  if (own != target && own.width > 0 && own.height > 0) {
    const double widthFactor = target.width / own.width;
    const double heightFactor = target.height / own.height;
    // The larger factor leaves no gap. A 200 by 100 source for a 100 by 100 target has factors 0.5
    // and 1, so it is drawn at 200 by 100 from x = -50, losing 50 on either side.
    const double scale = std::max(widthFactor, heightFactor);
    drawn.size = {own.width * scale, own.height * scale};
    if (widthFactor > heightFactor)
      drawn.origin.y = (target.height - drawn.height()) * 0.5;
    else if (heightFactor > widthFactor)
      drawn.origin.x = (target.width - drawn.width()) * 0.5;
  }
  ImagePtr result;
  if (target.width > 0 && target.height > 0)
    result = Image::draw(target, 1.0,
                         [&](GraphicsContext& context) { context.drawImage(source, drawn); });
  if (!result) platform::log("could not scale image");
  return result;
}
