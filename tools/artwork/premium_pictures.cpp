// Draws the premium screens' pictures into a folder, at 1 and 2 pixels per
// point: the open/close signs, the pre-collection badge and list button,
// and the result card's marks; the pre-collection form's section marks
// (the rounded group pieces "Content*" are the message centre's, the orange
// buttons "Button_H" the records screens' and "log_out_btn" the More
// screen's); the payment screens' panels, boxes, count-down backgrounds, bank
// badges (plain colours, no bank's mark) and result marks.
//
//   premium_pictures DIR
#include <iostream>
#include <string>
#include <utility>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"

namespace {

using artwork::hex;
using platform::ui::Color;
using platform::ui::GraphicsContext;

const Color kWhite = Color::whiteColor();
// An unticked box or ring: a grey that stands out 3:1 from the white rows.
const Color kUnticked = hex(0x8a8a8a);
const Color kRule = hex(0xdddddd);
const Color kOrange = hex(0xd66c0e);

// A small chevron in 10 x 10, pointing down (closed) or up (open).
void chevron(GraphicsContext& g, bool up) {
  const Color c = hex(0x7d8275);
  if (up)
    artwork::fillPolygon(g, {{1, 7}, {5, 2}, {9, 7}}, c);
  else
    artwork::fillPolygon(g, {{1, 3}, {9, 3}, {5, 8}}, c);
}

// A section mark of the pre-collection form: a rounded square in its
// colour with a white sign of two bars.
void sectionMark(GraphicsContext& g, const Color& c, int bars) {
  g.fillRoundedRect({0, 0, 20, 20}, 5, c);
  for (int i = 0; i < bars; ++i) g.fillRect({5, 6.0 + 4 * i, 10, 2}, kWhite);
}

// A plain bank badge: a rounded tag in the bank's colour with a white ring.
void bankBadge(GraphicsContext& g, const Color& c) {
  g.fillRoundedRect({0, 0, 45, 30}, 5, c);
  g.strokeArc({22.5, 15}, 8, 0, 6.2832, kWhite, 2.5);
  g.fillRect({21.5, 9, 2, 12}, kWhite);
}

// A round tick or cross on a disc, 60 x 60.
void resultMark(GraphicsContext& g, bool success) {
  g.fillEllipse({0, 0, 60, 60}, success ? hex(0x6d9629) : hex(0xe4572e));
  if (success) {
    g.strokePolyline({{16, 31}, {26, 41}, {45, 20}}, kWhite, 5);
  } else {
    g.strokeLine({20, 20}, {40, 40}, kWhite, 5);
    g.strokeLine({40, 20}, {20, 40}, kWhite, 5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: premium_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  ok &= artwork::write(dir, "CloseCell", {10, 10}, [](GraphicsContext& g) { chevron(g, true); });
  // The pre-collection badge: an orange tag with a notch on its left.
  ok &= artwork::write(dir, "yushoubaofei", {100, 30}, [](GraphicsContext& g) {
    g.fillRoundedRect({8, 0, 92, 30}, 4, kOrange);
    artwork::fillPolygon(g, {{0, 15}, {9, 3}, {9, 27}}, kOrange);
  });
  // The list button of the light navigation bar: three lines with dots,
  // dark grey as the bar's other pictures.
  ok &= artwork::write(dir, "homePage_list", {22, 22}, [](GraphicsContext& g) {
    const Color ink = hex(0x555555);
    for (int i = 0; i < 3; ++i) {
      const double y = 5 + 6.0 * i;
      g.fillEllipse({2, y - 1.5, 3, 3}, ink);
      g.fillRect({8, y - 1, 12, 2}, ink);
    }
  });
  // The result card's mark: an orange disc with a white tick.
  ok &= artwork::write(dir, "result_mark", {20, 20}, [](GraphicsContext& g) {
    g.fillEllipse({0, 0, 20, 20}, kOrange);
    g.strokeLine({5, 10}, {9, 14}, kWhite, 2);
    g.strokeLine({9, 14}, {15, 6}, kWhite, 2);
  });
  // The pre-collection form's section marks.
  ok &= artwork::write(dir, "precollect_holder", {20, 20},
                       [](GraphicsContext& g) { sectionMark(g, hex(0xd46d19), 3); });
  ok &= artwork::write(dir, "precollect_insured", {20, 20},
                       [](GraphicsContext& g) { sectionMark(g, hex(0x6d9629), 2); });
  ok &= artwork::write(dir, "precollect_plan", {20, 20},
                       [](GraphicsContext& g) { sectionMark(g, hex(0x5b9bd5), 3); });
  ok &= artwork::write(dir, "precollect_supplement", {20, 20},
                       [](GraphicsContext& g) { sectionMark(g, hex(0xe4572e), 1); });
  // The payment screens.
  ok &= artwork::write(dir, "ContentBackGround", {102, 44}, [](GraphicsContext& g) {
    g.fillRoundedRect({0.5, 0.5, 101, 43}, 6, kWhite);
    g.strokeRoundedRect({0.5, 0.5, 101, 43}, 6, kRule, 1);
  });
  for (const char* name : {"Newbutton_BackGroundView", "Button_BackGroundView"})
    ok &= artwork::write(dir, name, {22, 42}, [](GraphicsContext& g) {
      g.fillRect({0, 0, 22, 42}, hex(0xfafafa));
      g.strokeLine({0, 0.5}, {22, 0.5}, kRule, 1);
    });
  ok &= artwork::write(dir, "gray", {102, 42}, [](GraphicsContext& g) {
    g.fillRoundedRect({0.5, 0.5, 101, 41}, 5, kWhite);
    g.strokeRoundedRect({0.5, 0.5, 101, 41}, 5, hex(0xd46d19), 1);
  });
  ok &= artwork::write(dir, "green", {102, 42}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 102, 42}, 5, hex(0xe1e1e1));
  });
  ok &= artwork::write(dir, "homePage_moneyOrange", {8, 10}, [](GraphicsContext& g) {
    g.fillEllipse({0, 1, 8, 8}, hex(0xd46d19));
    g.fillRect({3.5, 3, 1, 4}, kWhite);
  });
  ok &= artwork::write(dir, "homePage_wuduigou", {20, 20}, [](GraphicsContext& g) {
    g.fillRoundedRect({0.5, 0.5, 19, 19}, 3, kWhite);
    g.strokeRoundedRect({0.75, 0.75, 18.5, 18.5}, 3, kUnticked, 1.5);
  });
  ok &= artwork::write(dir, "homePage_duigou", {20, 20}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 20, 20}, 3, hex(0x4f8a12));  // 3:1 on white, as its tick on it
    g.strokePolyline({{5, 10}, {9, 14}, {15, 6}}, kWhite, 2);
  });
  // The account row's choice: an empty ring, and a deep orange disc (3:1 on
  // white) with a tick when chosen.
  ok &= artwork::write(dir, "homePage_selecet", {18, 18}, [](GraphicsContext& g) {
    g.strokeArc({9, 9}, 8, 0, 6.2832, kUnticked, 1.5);
  });
  ok &= artwork::write(dir, "homePage_unselect", {18, 18}, [](GraphicsContext& g) {
    g.fillEllipse({0, 0, 18, 18}, hex(0xd96500));
    g.strokePolyline({{4.5, 9}, {8, 12.5}, {13.5, 6}}, kWhite, 2);
  });
  // "homePage_whiteBtn" is drawn by the message pictures.
  ok &= artwork::write(dir, "+", {17, 17}, [](GraphicsContext& g) {
    g.fillEllipse({0, 0, 17, 17}, hex(0xd46d19));
    g.fillRect({4, 7.5, 9, 2}, kWhite);
    g.fillRect({7.5, 4, 2, 9}, kWhite);
  });
  const std::pair<const char*, unsigned> banks[] = {
      {"gongshang", 0xc7000b}, {"nongye", 0x00876b},   {"zhongguo", 0xa71e32},
      {"jianshe", 0x0055a5},   {"youzheng", 0x007b43}, {"zhaoshang", 0xd7000f},
      {"guangda", 0x6a1b9a},   {"guangfa", 0xb71c1c}};
  for (const auto& [name, colour] : banks)
    ok &= artwork::write(dir, name, {45, 30},
                         [c = hex(colour)](GraphicsContext& g) { bankBadge(g, c); });
  ok &=
      artwork::write(dir, "pay_success", {60, 60}, [](GraphicsContext& g) { resultMark(g, true); });
  ok &= artwork::write(dir, "pay_failure", {60, 60},
                       [](GraphicsContext& g) { resultMark(g, false); });
  return ok ? 0 : 1;
}
