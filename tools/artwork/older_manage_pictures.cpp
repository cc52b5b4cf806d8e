// Draws the pictures of the older commission screens, the product groups
// and the learning videos into a folder, at 1 and 2 pixels per point: the
// pop-up's close mark and calendar, the group headers' background, the
// video card and the video browser's bar and buttons.
//
//   older_manage_pictures DIR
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
    std::cerr << "usage: older_manage_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const Color orange = hex(0xd46d19);
  const Color grey = hex(0x897e72);
  bool ok = true;
  ok &= write(dir, "close", {20, 20}, [&](GraphicsContext& g) {
    g.fillEllipse({1, 1, 18, 18}, hex(0xe1e1e1));
    g.strokeLine({6, 6}, {14, 14}, hex(0x666666), 1.8);
    g.strokeLine({14, 6}, {6, 14}, hex(0x666666), 1.8);
  });
  ok &= write(dir, "日历", {30, 30}, [&](GraphicsContext& g) {
    g.fillRoundedRect({3, 6, 24, 21}, 3, Color::whiteColor());
    g.strokeRoundedRect({3, 6, 24, 21}, 3, orange, 1.5);
    g.fillRect({3, 6, 24, 6}, orange);
    for (double x : {9.0, 15.0, 21.0})
      for (double y : {16.0, 21.0}) g.fillRect({x - 1.5, y - 1.5, 3, 3}, grey);
  });
  // "ContentBackGround" is drawn by the premium pictures.
  ok &= write(dir, "VideoBack", {20, 20}, [&](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 20, 20}, 5, Color::whiteColor());
    g.strokeRoundedRect({0.5, 0.5, 19, 19}, 5, hex(0xe1e1e1), 1);
  });
  // The video page's close item, dark on the light bar.
  ok &= write(dir, "WebClose", {30, 30}, [&](GraphicsContext& g) {
    g.strokeLine({9, 9}, {21, 21}, hex(0x555555), 2);
    g.strokeLine({21, 9}, {9, 21}, hex(0x555555), 2);
  });
  ok &= write(dir, "weblineBack", {40, 44}, [&](GraphicsContext& g) {
    g.fillRect({0, 0, 40, 44}, hex(0xf7f7f7));
    g.fillRect({0, 0, 40, 1}, hex(0xcccccc));
  });
  ok &= write(dir, "WebBack", {30, 30}, [&](GraphicsContext& g) {
    g.strokePolyline({{19, 7}, {11, 15}, {19, 23}}, grey, 2);
  });
  ok &= write(dir, "WebGo", {30, 30}, [&](GraphicsContext& g) {
    g.strokePolyline({{11, 7}, {19, 15}, {11, 23}}, grey, 2);
  });
  ok &= write(dir, "refresh_image", {30, 30}, [&](GraphicsContext& g) {
    g.strokeArc({15, 15}, 8, 0.6, 5.6, grey, 2);
    artwork::fillPolygon(g, {{22, 6}, {24, 13}, {17, 12}}, grey);
  });
  return ok ? 0 : 1;
}
