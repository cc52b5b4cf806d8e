#pragma once

// The pixel arithmetic of the screen check: pictures of the screen read
// once into plain memory, colours compared and counted.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/image.h"

namespace platform::render {

// The pixels of a picture of the screen (or of part of one), as drawn over
// black: opaque colours. Reading them from the picture once spares a lookup
// of its surface at every pixel.
class Pixels {
 public:
  Pixels() = default;
  explicit Pixels(const ui::Image& image);
  // The part of from that starts at (x, y), width x height pixels.
  Pixels(const Pixels& from, int x, int y, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  ui::Color at(int x, int y) const;
  // The packed pixel, for comparing pixels without converting them.
  uint32_t raw(int x, int y) const { return data_[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> data_;  // 0xRRGGBB
};

// The largest change of one channel between two colours (0 to 1).
double channelChange(const ui::Color& a, const ui::Color& b);

// The relative luminance of a colour, as the contrast rule defines it.
double relativeLuminance(const ui::Color& c);

// "#rrggbb"
std::string hexOf(const ui::Color& c);

// The colour that most of the pixels where `counts` holds have (counted in
// steps of 8 of each channel, the mean of the commonest step): the ground of
// a text or a picture. Black when no pixel counts.
ui::Color commonestColour(const Pixels& pixels,
                          const std::function<bool(int x, int y)>& counts = {});

}  // namespace platform::render
