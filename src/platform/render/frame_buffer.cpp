#include "platform/render/frame_buffer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/renderer.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"

namespace platform::render {

namespace {
int pixelCount(double points, double scale) {
  return std::max(0, static_cast<int>(std::ceil(points * scale - 1e-6)));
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
  }
  if (!surface_) {
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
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
    ui::GraphicsContext context(cr);
    render::drawScreen(context);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  return true;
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
