// Draws the pictures of the products area into a folder, at 1 and 2 pixels
// per point: the share panel's two targets and its three thumbnails, and the
// records screens' drop-down arrow and button, the coupon wallet's
// pictures, and those of the product catalogue, product detail and
// promotions.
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
// (47 x 65); the green is deep enough for the white mark to stand out 3:1.
void shareTarget(GraphicsContext& g, const std::string& name, bool ring) {
  const Color green = hex(0x2f8f2a);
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
              [](GraphicsContext& g) { thumbnail(g, hex(0xd66c0e), "佣"); });
  // The title button's arrow beside "赠送记录".
  // The drop-down arrow beside the hand-out records' title on the light bar.
  ok &= write(dir, "record_down", {12, 8}, [](GraphicsContext& g) {
    fillPolygon(g, {{1, 1}, {11, 1}, {6, 7}}, hex(0xcc5a00));
  });
  // A wide orange button face.
  ok &= write(dir, "commit", {280, 40}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 280, 40}, 5, hex(0xd66c0e));
  });
  // The coupon wallet: the recipient panel's face, its close button and
  // item icons, the gift rows' counts strip, the buy button's faces and the
  // gift card's picture.
  ok &= write(dir, "couponDown_Back", {20, 20}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 20, 20}, hex(0xffffff));
    g.fillRect({0, 0, 20, 1}, hex(0xcccccc));
  });
  ok &= write(dir, "vouchers_cancle", {24, 24}, [](GraphicsContext& g) {
    g.fillEllipse({2, 2, 20, 20}, hex(0x8a8a8a));
    g.strokeLine({8, 8}, {16, 16}, Color::whiteColor(), 2);
    g.strokeLine({16, 8}, {8, 16}, Color::whiteColor(), 2);
  });
  struct Icon {
    const char* name;
    unsigned colour;
    const char* mark;
  };
  const Icon icons[] = {{"vouchers_contacts_unpress", 0xd66c0e, "通"},
                        {"vouchers_contacts_press", 0xc25f08, "通"},
                        {"vouchers_custerms_unpress", 0x3d8fd1, "客"},
                        {"vouchers_custerms_press", 0x2a6ea6, "客"},
                        {"vouchers_custerm_entry_unpress", 0x2f8f2a, "新"},
                        {"vouchers_custerm_entry_press", 0x2b8526, "新"}};
  for (const auto& icon : icons)
    ok &= write(dir, icon.name, {40, 40}, [&icon](GraphicsContext& g) {
      g.fillEllipse({0, 0, 40, 40}, hex(icon.colour));
      caption(g, icon.mark, {0, 9, 40, 22}, 18, Color::whiteColor());
    });
  ok &= write(dir, "coupous_send_bottom_bg", {21, 21}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 21, 21}, 10, hex(0xd66c0e));
  });
  ok &= write(dir, "Button_N", {21, 21}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 21, 21}, 5, hex(0xd66c0e));
  });
  ok &= write(dir, "Button_H", {21, 21}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 21, 21}, 5, hex(0xc25f08));
  });
  ok &= write(dir, "buying_coupon_img", {65, 70}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 5, 65, 60}, 6, hex(0xd66c0e));
    caption(g, "赠险卡", {0, 24, 65, 22}, 14, Color::whiteColor());
  });
  // The catalogue's five type cards: a coloured tile with the type's mark.
  const Icon cards[] = {{"product_bg_1", 0x3d8fd1, "行"},
                        {"product_bg_2", 0xf3a712, "财"},
                        {"product_bg_3", 0xe86a92, "宝"},
                        {"product_bg_4", 0x3cb035, "保"},
                        {"product_bg_5", 0xb05cc8, "女"}};
  for (const auto& card : cards)
    ok &= write(dir, card.name, {60, 60}, [&card](GraphicsContext& g) {
      g.fillRoundedRect({0, 0, 60, 60}, 8, hex(card.colour));
      caption(g, card.mark, {0, 15, 60, 30}, 26, Color::whiteColor());
    });
  // Row backgrounds: the catalogue's card, the product row and the
  // customer rows of the product detail.
  ok &= write(dir, "Cell_Bg_Normal", {21, 21}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 21, 21}, 4, Color::whiteColor());
    g.strokeRect({0.5, 0.5, 20, 20}, hex(0xe1e1e1), 1);
  });
  ok &= write(dir, "ProductsListBackGround", {300, 80}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 300, 80}, Color::whiteColor());
    g.fillRect({0, 79, 300, 1}, hex(0xe1e1e1));
  });
  ok &= write(dir, "pro_cell_back", {7, 7}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 7, 7}, hex(0xfdf3ea));
  });
  ok &= write(dir, "tv_drawable_right", {8, 13}, [](GraphicsContext& g) {
    g.strokeLine({1, 1}, {7, 6.5}, hex(0xb0b0b0), 1.5);
    g.strokeLine({7, 6.5}, {1, 12}, hex(0xb0b0b0), 1.5);
  });
  // The promotion list's refresh button: a circular arrow, dark on the light
  // bar.
  ok &= write(dir, "refresh_image_ios7", {22, 22}, [](GraphicsContext& g) {
    g.strokeArc({11, 11}, 8, 0.6, 5.8, hex(0x555555), 2);
    fillPolygon(g, {{17, 2}, {20, 9}, {13, 8}}, hex(0x555555));
  });
  // The promotion's price panel and the picture shown while one loads.
  ok &= write(dir, "prem_bg", {92, 41}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 92, 41}, 4, hex(0xd46d19));
  });
  ok &= write(dir, "loading_Imge", {185, 70}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 185, 70}, hex(0xf2f2f2));
    caption(g, "加载中", {0, 26, 185, 18}, 13, hex(0x878b80));
  });
  return ok ? 0 : 1;
}
