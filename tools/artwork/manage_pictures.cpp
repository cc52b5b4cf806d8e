// Draws the pictures of the manage screens into a folder, at 1 and 2 pixels
// per point: the history row's icon, the notice strip's close mark, the row
// arrow, the year button's and the share button's backgrounds, and the team
// list's search button and search field.
//
//   manage_pictures DIR
#include <iostream>
#include <string>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"

namespace {

using artwork::hex;
using artwork::write;

using platform::ui::Color;
using platform::ui::GraphicsContext;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: manage_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const Color orange = hex(0xd46d19);
  bool ok = true;
  // A coin stack beside a page: the payout history.
  ok &= write(dir, "commisson", {30, 25}, [&](GraphicsContext& g) {
    g.fillRoundedRect({2, 2, 18, 21}, 2, hex(0xf2f2f2));
    g.strokeRoundedRect({2, 2, 18, 21}, 2, hex(0x878b80), 1.2);
    for (double y : {8.0, 12.0, 16.0}) g.strokeLine({6, y}, {16, y}, hex(0x878b80), 1);
    g.fillEllipse({15, 9, 14, 14}, orange);
    g.strokeLine({22, 12}, {22, 20}, Color::whiteColor(), 1.5);
  });
  ok &= write(dir, "homePage_close", {30, 30}, [&](GraphicsContext& g) {
    g.strokeLine({10, 10}, {20, 20}, hex(0xcc5a00), 1.8);
    g.strokeLine({20, 10}, {10, 20}, hex(0xcc5a00), 1.8);
  });
  ok &= write(dir, "homePage_rightArrow", {10, 13}, [](GraphicsContext& g) {
    g.strokePolyline({{2, 1}, {8, 6.5}, {2, 12}}, hex(0xbababa), 1.8);
  });
  ok &= write(dir, "rightItemImg", {60, 30}, [&](GraphicsContext& g) {
    g.fillRoundedRect({1, 3, 58, 24}, 5, Color::whiteColor());
    g.strokeRoundedRect({1, 3, 58, 24}, 5, orange, 1);
  });
  ok &= write(dir, "check", {100, 50}, [&](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 100, 50}, 6, hex(0xd66c0e));
  });
  // The bars' magnifier "search_img" is the customer pictures' (one picture,
  // dark orange on the light bar).
  ok &= write(dir, "search_bt_unpress", {30, 60}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 15, 30, 30}, 14, Color::whiteColor());
    g.strokeRoundedRect({0.5, 15.5, 29, 29}, 14, hex(0xcccccc), 1);
  });
  return ok ? 0 : 1;
}
