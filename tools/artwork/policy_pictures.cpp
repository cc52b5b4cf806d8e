// Draws the pictures of the policy inquiry screens into a folder, at 1 and 2
// pixels per point: the framed input and search fields, the orange button
// and its pressed look, the shadowed criteria card, the choice ticks, the
// payment history's heading and box.
//
//   policy_pictures DIR
#include <iostream>
#include <string>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"

namespace {

using artwork::hex;
using artwork::write;
using platform::ui::GraphicsContext;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

// A rounded frame with a light fill, stretched by its caps.
void framedField(GraphicsContext& g, Size size, double radius, unsigned border) {
  g.fillRoundedRect({0.5, 0.5, size.width - 1, size.height - 1}, radius, hex(0xffffff));
  g.strokeRoundedRect({0.5, 0.5, size.width - 1, size.height - 1}, radius, hex(border), 1);
}

void tick(GraphicsContext& g, bool chosen) {
  // Unchosen: a grey ring that stands out 3:1 from the white card.
  g.strokeArc({11, 11}, 9, 0, 6.2832, hex(chosen ? 0xd66c0e : 0x8a8a8a), 1.5);
  if (chosen) g.fillEllipse({5, 5, 12, 12}, hex(0xd66c0e));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: policy_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  // The input field's frame (caps 17 and 19); its name begins with a blank.
  ok &= write(dir, " 客户服务_输入框", {36, 40}, [](GraphicsContext& g) {
    framedField(g, {36, 40}, 5, 0xcccccc);
  });
  // The search field of the detail screens (caps 22 and 15), a lens at its
  // left, wholly left of the column that stretches (x 22): a handle reaching
  // it drew a grey streak under the search text.
  ok &= write(dir, "客户服务_查询", {46, 32}, [](GraphicsContext& g) {
    framedField(g, {46, 32}, 15, 0xd8d3cc);
    g.strokeArc({12.5, 14}, 4.5, 0, 6.2832, hex(0x878b80), 1.5);
    g.strokeLine({15.8, 17.3}, {19, 20.5}, hex(0x878b80), 1.5);
  });
  ok &= write(dir, "客户服务_按钮", {44, 46}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 44, 46}, 6, hex(0xd66c0e));
  });
  ok &= write(dir, "客户服务_按钮press", {44, 46}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 44, 46}, 6, hex(0xd0660a));
  });
  // The criteria card with a soft shadow under it (caps 27 and 11).
  ok &= write(dir, "承保进度带阴影低", {56, 24}, [](GraphicsContext& g) {
    g.fillRoundedRect({1, 3, 54, 21}, 5, hex(0x000000, 0.08));
    g.fillRoundedRect({0, 0, 56, 22}, 5, hex(0xffffff));
  });
  ok &= write(dir, "选中", {22, 22}, [](GraphicsContext& g) { tick(g, true); });
  ok &= write(dir, "未选中", {22, 22}, [](GraphicsContext& g) { tick(g, false); });
  // The payment history's heading band (caps 18 and 20) and its white box
  // (caps 21 and 20).
  ok &= write(dir, "历史应缴日期背景", {38, 40}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 38, 40}, 6, hex(0xf7efe6));
    g.strokeRoundedRect({0.5, 0.5, 37, 39}, 6, hex(0xe6d8c6), 1);
  });
  ok &= write(dir, "历史缴费明细白色圆角背景", {44, 42}, [](GraphicsContext& g) {
    framedField(g, {44, 42}, 8, 0xdddddd);
  });
  // The policy row's card ("cell_default_back") is the message centre's.
  return ok ? 0 : 1;
}
