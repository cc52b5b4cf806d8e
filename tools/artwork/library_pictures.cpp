// Draws the pictures of the learning library into a folder, at 1 and 2
// pixels per point: the five menu cards' pictures, the card background, the
// favourite marks (set and not set, on the light navigation bar) and the
// pause and resume buttons of the download rows.
//
//   library_pictures DIR
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"

namespace {

using artwork::fillPolygon;
using artwork::hex;
using artwork::write;

using platform::ui::Color;
using platform::ui::GraphicsContext;
using platform::ui::Point;

// A five-pointed star in the square (x, y, side).
std::vector<Point> star(double x, double y, double side) {
  std::vector<Point> points;
  const double cx = x + side / 2, cy = y + side / 2 + side * 0.04;
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0 ? 0.5 : 0.2) * side;
    const double a = -M_PI / 2 + i * M_PI / 5;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: library_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const Color orange = hex(0xd66c0e);
  bool ok = true;
  // The menu cards ("product_bg_1" to "product_bg_5") and "Cell_Bg_Normal" are drawn by the
  // products pictures.
  // The favourite marks of the light navigation bar: a star filled in the
  // bars' dark orange when set, outlined in dark grey when not.
  ok &= write(dir, "collect", {24, 24},
              [&](GraphicsContext& g) { fillPolygon(g, star(2, 2, 20), hex(0xcc5a00)); });
  ok &= write(dir, "notcollect", {24, 24}, [&](GraphicsContext& g) {
    auto points = star(2, 2, 20);
    points.push_back(points.front());
    g.strokePolyline(points, hex(0x555555), 1.8);
  });
  ok &= write(dir, "download_pause", {30, 30}, [&](GraphicsContext& g) {
    g.strokeArc({15, 15}, 13, 0, 2 * M_PI, hex(0x59636d), 1.5);
    g.fillRect({10, 9, 3.5, 12}, hex(0x59636d));
    g.fillRect({16.5, 9, 3.5, 12}, hex(0x59636d));
  });
  ok &= write(dir, "download_resume", {30, 30}, [&](GraphicsContext& g) {
    g.strokeArc({15, 15}, 13, 0, 2 * M_PI, orange, 1.5);
    fillPolygon(g, {{11, 8}, {22, 15}, {11, 22}}, orange);
  });
  return ok ? 0 : 1;
}
