// Draws the pictures of the learning library into a folder, at 1 and 2
// pixels per point: the five menu cards' pictures, the card background, the
// favourite marks (set and not set) and the pause and resume buttons of the
// download rows.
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
  const Color orange = hex(0xf37c12);
  const Color white = Color::whiteColor();
  bool ok = true;
  // The menu cards: a tinted tile with a sign of the category.
  const unsigned tints[] = {0x4a90c2, 0x5aa36b, 0xe39b3b, 0x8c6bb1, 0xe2574c};
  for (int i = 0; i < 5; ++i) {
    ok &= write(dir, "product_bg_" + std::to_string(i + 1), {60, 60}, [&](GraphicsContext& g) {
      g.fillRoundedRect({0, 0, 60, 60}, 8, hex(tints[i]));
      switch (i) {
        case 0:  // a product leaflet
          g.fillRoundedRect({17, 12, 26, 36}, 2, white);
          for (double y : {20.0, 27.0, 34.0}) g.strokeLine({22, y}, {38, y}, hex(tints[i]), 2);
          break;
        case 1:  // a rule: a checked list
          for (double y : {18.0, 30.0, 42.0}) {
            g.strokePolyline({{14, y}, {17, y + 3}, {22, y - 3}}, white, 2);
            g.strokeLine({27, y}, {46, y}, white, 2);
          }
          break;
        case 2:  // training: a board on a stand
          g.fillRect({12, 14, 36, 24}, white);
          g.strokeLine({30, 38}, {22, 48}, white, 2);
          g.strokeLine({30, 38}, {38, 48}, white, 2);
          break;
        case 3:  // law: a balance
          g.strokeLine({30, 14}, {30, 46}, white, 2);
          g.strokeLine({16, 20}, {44, 20}, white, 2);
          g.strokeArc({18, 30}, 6, 0, M_PI, white, 2);
          g.strokeArc({42, 30}, 6, 0, M_PI, white, 2);
          g.strokeLine({22, 46}, {38, 46}, white, 2);
          break;
        default:  // favourites: a star
          fillPolygon(g, star(14, 13, 32), white);
          break;
      }
    });
  }
  ok &= write(dir, "Cell_Bg_Normal", {21, 21}, [&](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 21, 21}, 3, white);
    g.strokeRoundedRect({0.5, 0.5, 20, 20}, 3, hex(0xdddddd), 1);
  });
  ok &= write(dir, "collect", {24, 24},
              [&](GraphicsContext& g) { fillPolygon(g, star(2, 2, 20), orange); });
  ok &= write(dir, "notcollect", {24, 24}, [&](GraphicsContext& g) {
    auto points = star(2, 2, 20);
    points.push_back(points.front());
    g.strokePolyline(points, white, 1.5);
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
