// Draws the pictures of the customer screens into a folder, at 1 and 2
// pixels per point: the book's add and refresh bar buttons, the detail's
// contact buttons and the pickers' and lists' small pictures.
//
//   customer_pictures DIR
#include <cmath>
#include <iostream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"

namespace {

using artwork::fillPolygon;
using artwork::hex;
using artwork::write;
using platform::ui::GraphicsContext;

constexpr unsigned kOrange = 0xd66c0e;
// The bar buttons' orange: dark enough to stand out 3:1 from the light
// navigation bar (#f7f7f7).
constexpr unsigned kBarOrange = 0xcc5a00;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: customer_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  // A plus in a ring.
  ok &= write(dir, "homePage_add", {30, 30}, [](GraphicsContext& g) {
    g.strokeArc({15, 15}, 12, 0, 2 * std::numbers::pi, hex(kBarOrange), 2);
    g.fillRect({14, 8, 2, 14}, hex(kBarOrange));
    g.fillRect({8, 14, 14, 2}, hex(kBarOrange));
  });
  // A circling arrow.
  ok &= write(dir, "homePage_refresh", {30, 40}, [](GraphicsContext& g) {
    g.strokeArc({15, 20}, 9, 0.3 * std::numbers::pi, 1.9 * std::numbers::pi, hex(kOrange), 2.5);
    const double a = 0.3 * std::numbers::pi;
    const double x = 15 + 9 * std::cos(a);
    const double y = 20 + 9 * std::sin(a);
    fillPolygon(g, {{x - 5, y - 1}, {x + 5, y - 1}, {x, y + 5}}, hex(kOrange));
  });
  // The confirm and import button background ("check"), the bar's text
  // button ("rightItemImg"), the search field ("search_bt_unpress") and the
  // row arrow ("homePage_rightArrow") are the manage screens' pictures; the
  // card ("cell_default_back") is the message centre's and the orange
  // "Button_N" the records screens': one drawing a picture.
  // The detail's contact buttons: mail (a), call (b), text (c).
  ok &= write(dir, "homePage_a", {25, 20}, [](GraphicsContext& g) {
    g.strokeRect({3, 4, 19, 12}, hex(kOrange), 1.5);
    g.strokePolyline({{3, 4}, {12.5, 11}, {22, 4}}, hex(kOrange), 1.5);
  });
  ok &= write(dir, "homePage_b", {25, 20}, [](GraphicsContext& g) {
    g.fillRoundedRect({8, 2, 9, 16}, 2, hex(kOrange));
    g.fillRect({10, 4, 5, 10}, hex(0xffffff));
  });
  ok &= write(dir, "homePage_c", {25, 20}, [](GraphicsContext& g) {
    g.fillRoundedRect({3, 3, 19, 11}, 4, hex(kOrange));
    fillPolygon(g, {{7, 13}, {12, 13}, {6, 18}}, hex(kOrange));
  });
  ok &= write(dir, "common_icon_arrow", {12, 12}, [](GraphicsContext& g) {
    g.strokePolyline({{1, 3}, {6, 9}, {11, 3}}, hex(0x878b80), 1.5);
  });
  ok &= write(dir, "tel_phone_ios7", {30, 30}, [](GraphicsContext& g) {
    g.fillRoundedRect({10, 4, 10, 22}, 3, hex(kBarOrange));
    g.fillRect({12, 7, 6, 14}, hex(0xffffff));
  });
  // The account detail's option bar: a list and a star, plain and chosen;
  // a chosen button is orange, so its picture is white, edged in a dark
  // brown that stands out 3:1 on the orange.
  constexpr unsigned kChosenEdge = 0x6b3400;
  for (const auto& [name, colour] :
       {std::pair{"warranty_list_1", 0x878b80u}, {"warranty_list_2", 0xffffffu}}) {
    ok &= write(dir, name, {20, 20}, [colour](GraphicsContext& g) {
      for (int i = 0; i < 3; ++i) {
        if (colour == 0xffffffu) g.fillRect({2, 3.0 + 5 * i, 16, 4}, hex(kChosenEdge));
        g.fillRect({3, 4.0 + 5 * i, 14, 2}, hex(colour));
      }
    });
  }
  for (const auto& [name, colour] : {std::pair{"starDefault", 0x878b80u}, {"starH", 0xffffffu}}) {
    ok &= write(dir, name, {20, 20}, [colour](GraphicsContext& g) {
      std::vector<platform::ui::Point> star;
      for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 4 : 9;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star.push_back({10 + r * std::cos(a), 10.5 + r * std::sin(a)});
      }
      fillPolygon(g, star, hex(colour));
      if (colour == 0xffffffu) {
        star.push_back(star.front());
        g.strokePolyline(star, hex(kChosenEdge), 1);
      }
    });
  }
  // Backgrounds: a list header, a hot search's field.
  ok &= write(dir, "cell_bg", {320, 44}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 320, 44}, hex(0xf7f7f7));
    g.fillRect({0, 43, 320, 1}, hex(0xdddddd));
  });
  ok &= write(dir, "HotBackGround", {150, 30}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 150, 30}, 8, hex(0xffffff));
  });
  // Bar and field icons: a magnifier, a person, a phone.
  ok &= write(dir, "search_img", {24, 24}, [](GraphicsContext& g) {
    g.strokeArc({10, 10}, 6.5, 0, 2 * std::numbers::pi, hex(kBarOrange), 2);
    g.strokeLine({15, 15}, {21, 21}, hex(kBarOrange), 2.5);
  });
  ok &= write(dir, "user", {15, 15}, [](GraphicsContext& g) {
    g.fillEllipse({4.5, 1, 6, 6}, hex(0x878b80));
    g.fillRoundedRect({2, 8, 11, 7}, 3, hex(0x878b80));
  });
  ok &= write(dir, "phone", {15, 15}, [](GraphicsContext& g) {
    g.fillRoundedRect({4, 0, 7, 15}, 2, hex(0x878b80));
    g.fillRect({5.5, 2, 4, 9}, hex(0xffffff));
  });
  return ok ? 0 : 1;
}
