// Draws the pictures of the products area into a folder, at 1 and 2 pixels
// per point: the share panel's two targets and its three thumbnails, and the
// records screens' drop-down arrow and button.
//
//   products_pictures DIR
#include <iostream>
#include <string>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"

namespace {

using artwork::fillPolygon;
using artwork::hex;
using artwork::write;

using platform::ui::Color;
using platform::ui::GraphicsContext;
using platform::ui::Rect;
using platform::ui::Size;

// A caption centred in rect, one line.
void caption(GraphicsContext& g, const std::string& s, const Rect& rect, double size,
             const Color& color) {
  platform::ui::TextStyle style;
  style.font = platform::ui::Font::systemFont(size);
  style.color = color;
  style.alignment = platform::ui::TextAlignment::Center;
  style.lines = 1;
  g.drawText(s, rect, style);
}

// A share target: a round green badge with a mark, the caption below
// (47 x 65).
void shareTarget(GraphicsContext& g, const std::string& name, bool ring) {
  const Color green = hex(0x3cb035);
  g.fillEllipse({2, 2, 43, 43}, green);
  if (ring) {
    // Moments: a shutter of six petals.
    for (int i = 0; i < 3; ++i) {
      g.strokeArc({23.5, 23.5}, 11 - 3 * i, 0.3 + i, 4.9 + i, Color::whiteColor(), 2.2);
    }
  } else {
    // A friend: two speech bubbles.
    g.fillEllipse({9, 12, 20, 16}, Color::whiteColor());
    fillPolygon(g, {{13, 25}, {11, 31}, {18, 27}}, Color::whiteColor());
    g.fillEllipse({20, 20, 18, 14}, hex(0xe8f6e6));
  }
  caption(g, name, {0, 48, 47, 16}, 11, hex(0x555555));
}

// A thumbnail of a shared item: a coloured square with a white symbol.
void thumbnail(GraphicsContext& g, const Color& colour, const std::string& symbol) {
  g.fillRoundedRect({0, 0, 100, 100}, 14, colour);
  caption(g, symbol, {0, 26, 100, 48}, 40, Color::whiteColor());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: products_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  ok &= write(dir, "homePage_pengyouquan", {47, 65},
              [](GraphicsContext& g) { shareTarget(g, "朋友圈", true); });
  ok &= write(dir, "homePage_weixinhaoyou", {47, 65},
              [](GraphicsContext& g) { shareTarget(g, "微信好友", false); });
  ok &= write(dir, "share_heka", {100, 100},
              [](GraphicsContext& g) { thumbnail(g, hex(0xe2574c), "贺"); });
  ok &= write(dir, "share_zixun", {100, 100},
              [](GraphicsContext& g) { thumbnail(g, hex(0x3d8fd1), "讯"); });
  ok &= write(dir, "share_yongjin", {100, 100},
              [](GraphicsContext& g) { thumbnail(g, hex(0xf37c12), "佣"); });
  // The title button's arrow beside "赠送记录".
  ok &= write(dir, "record_down", {12, 8}, [](GraphicsContext& g) {
    fillPolygon(g, {{1, 1}, {11, 1}, {6, 7}}, Color::whiteColor());
  });
  // A wide orange button face.
  ok &= write(dir, "commit", {280, 40}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 280, 40}, 5, hex(0xf37c12));
  });
  return ok ? 0 : 1;
}
