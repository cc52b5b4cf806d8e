/*
 * Copies a picture's pixels once into a flat row-by-row array and answers colour questions from
 * that array. The first constructor does the copying, and the second cuts a rectangle out of an
 * existing copy, so neither result refers to the surface afterwards. raw() and at() index without
 * a bounds check, so callers stay within width() and height(). The free functions work on channels
 * from 0 to 1, while commonestColour reads packed pixels and converts only its result.
 */
#include "platform/render/check_pixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace platform::render {

using ui::Color;

Pixels::Pixels(const ui::Image& image) : width_(image.pixelWidth()), height_(image.pixelHeight()) {
  cairo_surface_t* surface = image.surface();
  if (!surface || width_ <= 0 || height_ <= 0) {
    width_ = height_ = 0;
    return;
  }
  // Drawing still pending must reach memory before the bytes are read directly.
  cairo_surface_flush(surface);
  const unsigned char* bytes = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  data_.resize(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    // Rows are stepped by stride, which may be larger than width * 4.
    const auto* row = bytes + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width_; ++x) {
      uint32_t px;
      std::memcpy(&px, row + x * 4, 4);
      // Premultiplied: the colour as drawn over black.
      data_[static_cast<size_t>(y) * width_ + x] = px & 0xffffff;
    }
  }
}

Pixels::Pixels(const Pixels& from, int x, int y, int width, int height) {
  x = std::clamp(x, 0, from.width_);
  y = std::clamp(y, 0, from.height_);
  // The size is limited after the origin, by what remains beyond it: x = 90 and width = 20 in a
  // 100-pixel picture leave 10 columns.
  width_ = std::clamp(width, 0, from.width_ - x);
  height_ = std::clamp(height, 0, from.height_ - y);
  data_.resize(static_cast<size_t>(width_) * height_);
  for (int row = 0; row < height_; ++row)
    std::copy_n(from.data_.begin() + static_cast<ptrdiff_t>(y + row) * from.width_ + x, width_,
                data_.begin() + static_cast<ptrdiff_t>(row) * width_);
}

Color Pixels::at(int x, int y) const {
  const uint32_t px = raw(x, y);
  return {((px >> 16) & 0xff) / 255.0, ((px >> 8) & 0xff) / 255.0, (px & 0xff) / 255.0, 1};
}

double channelChange(const Color& a, const Color& b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                   std::abs(a.alpha - b.alpha)});
}

namespace {

// Undoes the sRGB transfer curve, which is linear near black and a power above.
double channelLuminance(double c) {
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const Color& c) {
  return 0.2126 * channelLuminance(c.red) + 0.7152 * channelLuminance(c.green) +
         0.0722 * channelLuminance(c.blue);
}

std::string hexOf(const Color& c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.red * 255)),
                static_cast<int>(std::lround(c.green * 255)),
                static_cast<int>(std::lround(c.blue * 255)));
  return text;
}

Color commonestColour(const Pixels& pixels, const std::function<bool(int, int)>& counts) {
  struct Step {
    int count = 0;
    double red = 0, green = 0, blue = 0;
  };
  std::unordered_map<uint32_t, Step> steps;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) {
      if (counts && !counts(x, y)) continue;
      const uint32_t px = pixels.raw(x, y);
      // The mask drops each channel's low three bits: 0x10 to 0x17 share a step, and 0x18 starts
      // the next. The sums below keep the full values.
      Step& step = steps[px & 0xf8f8f8];
      ++step.count;
      step.red += (px >> 16) & 0xff;
      step.green += (px >> 8) & 0xff;
      step.blue += px & 0xff;
    }
  const Step* best = nullptr;
  // Steps with equal counts are settled by the map's unspecified order.
  for (const auto& [key, step] : steps)
    if (!best || step.count > best->count) best = &step;
  if (!best) return Color::blackColor();
  // One division both averages and scales: reds 250 and 254 give 504 / 510, about 0.988.
  const double n = best->count * 255.0;
  return {best->red / n, best->green / n, best->blue / n, 1};
}

}  // namespace platform::render
