/*
 * Turns packed colour numbers into colours, fills polygons directly through cairo and renders a
 * picture's callback into PNG files.
 */
#include "artwork_drawing.h"

#include <cairo.h>

#include <iostream>

#include "platform/ui/image.h"

namespace artwork {

using platform::ui::Color;
using platform::ui::GraphicsContext;

Color hex(unsigned rgb, double alpha) {
  // 0xd66c0e splits into 0xd6, 0x6c and 0x0e: red 214, green 108, blue 14.
  return Color::rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

void fillPolygon(GraphicsContext& g, const std::vector<platform::ui::Point>& points,
                 const Color& color) {
  cairo_t* cr = g.cairo();
  // Drops any path left on the context, which the fill below would otherwise paint too.
  cairo_new_path(cr);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, points[i].x, points[i].y);
    else
      cairo_line_to(cr, points[i].x, points[i].y);
  }
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_fill(cr);
}

bool write(const std::string& dir, const std::string& name, platform::ui::Size size,
           const std::function<void(GraphicsContext&)>& draw) {
  for (double scale : {1.0, 2.0}) {
    auto image = platform::ui::Image::draw(size, scale, draw);
    const std::string file = dir + "/" + name + (scale == 2 ? "@2x.png" : ".png");
    if (!image || !image->writePng(file)) {
      std::cerr << "could not write " << file << "\n";
      // Stops at the first failure; if the 2x file fails, the 1x file already written stays.
      return false;
    }
  }
  return true;
}

}  // namespace artwork
