#pragma once

// How a picture reads on what lies behind it, for tests of pictures that
// carry a control or a text: the picture laid over its ground colour, pixel
// by pixel, and its ink (the pixels that differ from the ground) measured
// against that ground as the screen check measures a text.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/render/screen_check.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace screentest {

// A pixel of the picture as it shows over the ground colour.
inline platform::ui::Color overGround(const platform::ui::Color& pixel,
                                      const platform::ui::Color& ground) {
  const double a = pixel.alpha;
  return {pixel.red * a + ground.red * (1 - a), pixel.green * a + ground.green * (1 - a),
          pixel.blue * a + ground.blue * (1 - a), 1};
}

// The contrast that the picture's ink reaches against the ground: the ratio
// that the strongest tenth of its ink pixels reach (a few soft edge pixels
// neither pass nor fail a picture). `region` (in points) limits the pixels
// looked at; 1 when nothing in it differs from the ground.
inline double inkContrast(const platform::ui::Image& picture, const platform::ui::Color& ground,
                          std::optional<platform::ui::Rect> region = std::nullopt) {
  const double scale = picture.scale();
  int x0 = 0, y0 = 0, x1 = picture.pixelWidth(), y1 = picture.pixelHeight();
  if (region) {
    x0 = std::max(x0, static_cast<int>(region->minX() * scale));
    y0 = std::max(y0, static_cast<int>(region->minY() * scale));
    x1 = std::min(x1, static_cast<int>(region->maxX() * scale));
    y1 = std::min(y1, static_cast<int>(region->maxY() * scale));
  }
  std::vector<double> ink;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double ratio =
          platform::render::contrastRatio(overGround(picture.pixelAt(x, y), ground), ground);
      if (ratio > 1.05) ink.push_back(ratio);
    }
  }
  if (ink.empty()) return 1;
  std::sort(ink.begin(), ink.end());
  return ink[ink.size() * 9 / 10];
}

}  // namespace screentest
