// Draws the pictures of the kit's pulled lists into a folder, at 1 and 2
// pixels per point: the pull arrows of the load-more footer and of the list
// screens (pointing down, the footers turn them), the refresh control's
// arrow and its turning loading ring.
//
//   list_pictures DIR
#include <cairo.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"

namespace {

using artwork::fillPolygon;
using artwork::hex;
using artwork::write;

using platform::ui::Color;
using platform::ui::GraphicsContext;
using platform::ui::Point;
using platform::ui::Size;

// A long arrow pointing down: a shaft and a head, centred in w x h.
void downArrow(GraphicsContext& g, double w, double h, const Color& c) {
  const double mid = w / 2;
  const double shaft = w * 0.22;
  g.fillRect({mid - shaft / 2, h * 0.08, shaft, h * 0.62}, c);
  fillPolygon(g, {{w * 0.1, h * 0.62}, {w * 0.9, h * 0.62}, {mid, h * 0.94}}, c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: list_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  // The footers show their arrow in 30 x 55 (aspect kept) and 27 x 44.
  ok &= write(dir, "blackArrow", {18, 44},
              [](GraphicsContext& g) { downArrow(g, 18, 44, hex(0x444444)); });
  ok &= write(dir, "blueArrow", {18, 44},
              [](GraphicsContext& g) { downArrow(g, 18, 44, hex(0x4a90d9)); });
  ok &= write(dir, "pull_refresh", {32, 32},
              [](GraphicsContext& g) { downArrow(g, 32, 32, hex(0xaeaeae)); });
  // A ring with a gap: it spins while a list loads.
  ok &= write(dir, "pull_loading", {32, 32}, [](GraphicsContext& g) {
    g.strokeArc({16, 16}, 11, 0, 1.6 * std::numbers::pi, hex(0xaeaeae), 3);
  });
  return ok ? 0 : 1;
}
