/*
 * Draws the application's windows into one kept cairo surface and works out which band of rows
 * changed. drawScreen replaces the surface when size or scale differs, draws, then has findDamage
 * compare a 64-bit print of each row with the one stored from the frame before. The accessors
 * return null or 0 while there is no surface, and the pixel pointer holds only until the surface
 * is replaced.
 */
#include "platform/render/frame_buffer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/renderer.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"

namespace platform::render {

namespace {
// The small allowance absorbs floating-point error: 100 points at 1.1 come to slightly over 110
// and would otherwise round up to 111.
int pixelCount(double points, double scale) {
  return std::max(0, static_cast<int>(std::ceil(points * scale - 1e-6)));
}

// A fingerprint of a row's pixels: two rows that differ almost surely differ
// in it (64 bits, each pixel mixed in). Four lanes of two pixels each go side
// by side, so that a row costs little more than reading it.
uint64_t rowPrint(const unsigned char* row, int pixels) {
  constexpr uint64_t kMix = 0xFF51AFD7ED558CCDull;
  uint64_t lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                       0x27D4EB2F165667C5ull};
  const size_t bytes = static_cast<size_t>(pixels) * 4;
  size_t at = 0;
  // Eight pixels a step: a row of 10 goes through the lanes once, and the last two pixels are
  // mixed in singly below.
  for (; at + 32 <= bytes; at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, row + at + lane * 8, 8);
      lanes[lane] = (lanes[lane] ^ word) * kMix;
      // Multiplication carries differences only upwards, so the shift brings high bits back down.
      lanes[lane] ^= lanes[lane] >> 29;
    }
  }
  // Different odd factors keep equal lanes from cancelling out and make their order count.
  uint64_t print = lanes[0] ^ (lanes[1] * 3) ^ (lanes[2] * 5) ^ (lanes[3] * 7);
  for (; at + 4 <= bytes; at += 4) {
    uint32_t one;
    std::memcpy(&one, row + at, 4);
    print = (print ^ one) * kMix;
    print ^= print >> 29;
  }
  return print;
}
}  // namespace

FrameBuffer::~FrameBuffer() {
  if (surface_) cairo_surface_destroy(surface_);
}

bool FrameBuffer::drawScreen(double scale) {
  const auto& screen = ui::Screen::main();
  if (scale <= 0) scale = screen.scale();
  const int width = pixelCount(screen.bounds().width(), scale);
  const int height = pixelCount(screen.bounds().height(), scale);
  if (surface_ && (scale != scale_ || width != pixelWidth() || height != pixelHeight())) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    // Without prints, findDamage reports the new surface as wholly changed.
    rowPrints_.clear();
  }
  if (!surface_) {
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the status of a non-null surface, which still has to be
    // destroyed. surface_ stays null, so the next call tries again.
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(made);
      return false;
    }
    surface_ = made;
    scale_ = scale;
  }
  cairo_t* cr = cairo_create(surface_);
  cairo_scale(cr, scale, scale);
  {
    // The inner scope ends the context before cr is destroyed.
    ui::GraphicsContext context(cr);
    render::drawScreen(context);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  findDamage();
  return true;
}

void FrameBuffer::findDamage() {
  const int height = pixelHeight();
  // No stored prints, as after invalidate(), means every row counts as changed.
  const bool whole = rowPrints_.size() != static_cast<size_t>(height);
  rowPrints_.resize(static_cast<size_t>(height));
  int top = height, bottom = 0;
  for (int y = 0; y < height; ++y) {
    const uint64_t print = rowPrint(pixels() + static_cast<size_t>(y) * stride(), pixelWidth());
    if (!whole && rowPrints_[y] == print) continue;
    rowPrints_[y] = print;
    // The result is one band from first to last change: rows 3 and 10 give top 3 and 8 rows,
    // unchanged ones between included.
    top = std::min(top, y);
    bottom = y + 1;
  }
  damagedTop_ = bottom > top ? top : 0;
  damagedRows_ = bottom > top ? bottom - top : 0;
}

const unsigned char* FrameBuffer::pixels() const {
  return surface_ ? cairo_image_surface_get_data(surface_) : nullptr;
}

int FrameBuffer::stride() const {
  return surface_ ? cairo_image_surface_get_stride(surface_) : 0;
}

int FrameBuffer::pixelWidth() const {
  return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}

int FrameBuffer::pixelHeight() const {
  return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

}  // namespace platform::render
