// Draws the premium screens' pictures into a folder, at 1 and 2 pixels per
// point: the rounded pieces of the product groups and form rows, the
// open/close signs, the orange buttons, the pre-collection badge and list
// button, and the result card's marks.
//
//   premium_pictures DIR
#include <iostream>
#include <string>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"

namespace {

using artwork::hex;
using platform::ui::Color;
using platform::ui::GraphicsContext;

const Color kWhite = Color::whiteColor();
const Color kRule = hex(0xdddddd);
const Color kOrange = hex(0xf37c12);

// A white piece of a rounded group, 20 x 44: rounded at the top, the bottom
// or nowhere, with a grey outline and a rule along its bottom unless it
// closes the group.
void piece(GraphicsContext& g, bool roundTop, bool roundBottom) {
  const double w = 20, h = 44, r = 6;
  const double top = roundTop ? 0.5 : -r - 1;
  const double bottom = roundBottom ? h - 0.5 : h + r + 1;
  g.fillRoundedRect({0.5, top, w - 1, bottom - top}, r, kWhite);
  g.strokeRoundedRect({0.5, top, w - 1, bottom - top}, r, kRule, 1);
  if (!roundBottom) g.strokeLine({0, h - 0.5}, {w, h - 0.5}, kRule, 1);
}

// A small chevron in 10 x 10, pointing down (closed) or up (open).
void chevron(GraphicsContext& g, bool up) {
  const Color c = hex(0x9a9f92);
  if (up)
    artwork::fillPolygon(g, {{1, 7}, {5, 2}, {9, 7}}, c);
  else
    artwork::fillPolygon(g, {{1, 3}, {9, 3}, {5, 8}}, c);
}

void button(GraphicsContext& g, double w, double h, const Color& c) {
  g.fillRoundedRect({0, 0, w, h}, 5, c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: premium_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  ok &= artwork::write(dir, "ContentTop", {20, 44},
                       [](GraphicsContext& g) { piece(g, true, false); });
  ok &= artwork::write(dir, "ContentMiddle", {20, 44},
                       [](GraphicsContext& g) { piece(g, false, false); });
  ok &= artwork::write(dir, "ContentOff", {20, 44},
                       [](GraphicsContext& g) { piece(g, false, true); });
  ok &= artwork::write(dir, "CloseCell", {10, 10}, [](GraphicsContext& g) { chevron(g, true); });
  ok &= artwork::write(dir, "Button_H", {24, 40},
                       [](GraphicsContext& g) { button(g, 24, 40, kOrange); });
  ok &= artwork::write(dir, "log_out_btn", {24, 40},
                       [](GraphicsContext& g) { button(g, 24, 40, hex(0xfc8320)); });
  // The pre-collection badge: an orange tag with a notch on its left.
  ok &= artwork::write(dir, "yushoubaofei", {100, 30}, [](GraphicsContext& g) {
    g.fillRoundedRect({8, 0, 92, 30}, 4, kOrange);
    artwork::fillPolygon(g, {{0, 15}, {9, 3}, {9, 27}}, kOrange);
  });
  // The list button: three lines with dots.
  ok &= artwork::write(dir, "homePage_list", {22, 22}, [](GraphicsContext& g) {
    for (int i = 0; i < 3; ++i) {
      const double y = 5 + 6.0 * i;
      g.fillEllipse({2, y - 1.5, 3, 3}, kWhite);
      g.fillRect({8, y - 1, 12, 2}, kWhite);
    }
  });
  // The result card's mark: an orange disc with a white tick.
  ok &= artwork::write(dir, "result_mark", {20, 20}, [](GraphicsContext& g) {
    g.fillEllipse({0, 0, 20, 20}, kOrange);
    g.strokeLine({5, 10}, {9, 14}, kWhite, 2);
    g.strokeLine({9, 14}, {15, 6}, kWhite, 2);
  });
  return ok ? 0 : 1;
}
