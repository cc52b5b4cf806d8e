// Draws the pictures of the message centre into a folder, at 1 and 2 pixels
// per point: the hub's tiles (normal and pressed), the category rows'
// backgrounds, the message cards, the tick boxes, the edit panels' buttons
// and the download button of the message detail.
//
//   message_pictures DIR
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
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::TextAlignment;
using platform::ui::TextStyle;

void caption(GraphicsContext& g, const std::string& text, const Rect& rect, double size,
             const Color& color) {
  TextStyle style;
  style.font = platform::ui::Font::boldSystemFont(size);
  style.color = color;
  style.alignment = TextAlignment::Center;
  style.lines = 1;
  g.drawText(text, rect, style);
}

// A tile picture: a round badge in the type's colour with one character.
bool tile(const std::string& dir, const std::string& word, const std::string& glyph,
          unsigned colour) {
  auto draw = [glyph, colour](bool pressed) {
    return [glyph, colour, pressed](GraphicsContext& g) {
      g.fillEllipse({3, 3, 44, 44}, pressed ? hex(0xffffff) : hex(colour));
      if (pressed) g.strokeRoundedRect({4, 4, 42, 42}, 21, hex(colour), 2);
      caption(g, glyph, {3, 13, 44, 24}, 20, pressed ? hex(colour) : hex(0xffffff));
    };
  };
  return write(dir, "weilanquan_" + word, {50, 50}, draw(false)) &&
         write(dir, "weilanquan_" + word + "_press", {50, 50}, draw(true));
}

// A row background of the grouped category table: rounded at the top, the
// bottom or neither, with a hairline under every row but the last.
void rowBackground(GraphicsContext& g, bool top, bool bottom) {
  const Rect r{0, 0, 300, 44};
  const Color border = hex(0xd9d4cc);
  g.fillRoundedRect({0.5, top ? 0.5 : -10, 299, 44 + (top ? -0.5 : 10) + (bottom ? -0.5 : 10)}, 6,
                    hex(0xffffff));
  g.save();
  g.clip(r);
  g.strokeRoundedRect({0.5, top ? 0.5 : -10, 299, 44 + (top ? -0.5 : 10) + (bottom ? -0.5 : 10)}, 6,
                      border, 1);
  g.restore();
  if (!bottom) g.strokeLine({10, 43.5}, {290, 43.5}, border, 1);
}

// A card: white with a rounded light border; `band` paints a pale top band.
void card(GraphicsContext& g, Size size, double band) {
  g.fillRoundedRect({0.5, 0.5, size.width - 1, size.height - 1}, 5, hex(0xffffff));
  if (band > 0) g.fillRect({1, 1, size.width - 2, band}, hex(0xfaf6f0));
  g.strokeRoundedRect({0.5, 0.5, size.width - 1, size.height - 1}, 5, hex(0xe0dbd3), 1);
}

void panelButton(GraphicsContext& g, const std::string& text, const std::string& icon,
                 unsigned colour, bool pressed) {
  g.fillRect({0, 0, 323, 63}, pressed ? hex(0xe9e4dc) : hex(0xf7f5f2));
  g.strokeLine({0, 0.5}, {323, 0.5}, hex(0xd9d4cc), 1);
  caption(g, icon, {121, 8, 80, 26}, 20, hex(colour));
  caption(g, text, {101, 36, 120, 18}, 13, hex(0x897e72));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: message_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  const struct {
    const char* word;
    const char* glyph;
    unsigned colour;
  } tiles[] = {
      {"achievements", "战", 0xf37c12}, {"notifications", "活", 0x4a90d9},
      {"meetings", "会", 0x6bb36b},     {"birthday", "寿", 0xe8607a},
      {"custmers", "客", 0x9b7bd1},     {"baoquan", "保", 0x2fa6a0},
      {"xuqi", "续", 0xd9a23a},         {"others", "其", 0x8a8f99},
      {"collections", "藏", 0xfc8320},
  };
  for (const auto& t : tiles) ok &= tile(dir, t.word, t.glyph, t.colour);

  ok &= write(dir, "ContentTop", {300, 44},
              [](GraphicsContext& g) { rowBackground(g, true, false); });
  ok &= write(dir, "ContentMiddle", {300, 44},
              [](GraphicsContext& g) { rowBackground(g, false, false); });
  ok &= write(dir, "ContentOff", {300, 44},
              [](GraphicsContext& g) { rowBackground(g, false, true); });

  ok &= write(dir, "cell_detail_back", {21, 21}, [](GraphicsContext& g) { card(g, {21, 21}, 0); });
  ok &= write(dir, "cell_default_back", {21, 93}, [](GraphicsContext& g) {
    card(g, {21, 93}, 45);
  });

  ok &= write(dir, "unselect", {22, 22}, [](GraphicsContext& g) {
    g.strokeRoundedRect({2, 2, 18, 18}, 9, hex(0xb7b7b7), 1.5);
  });
  ok &= write(dir, "select", {22, 22}, [](GraphicsContext& g) {
    g.fillEllipse({2, 2, 18, 18}, hex(0xf37c12));
    g.strokePolyline({{6.5, 11}, {9.5, 14.5}, {15.5, 7.5}}, hex(0xffffff), 2);
  });
  // The edit switch of the bar: a pen over a line.
  ok &= write(dir, "option", {30, 30}, [](GraphicsContext& g) {
    fillPolygon(g, {{19, 5}, {24, 10}, {12, 22}, {7, 23}, {8, 18}}, hex(0xffffff));
    g.strokeLine({5, 26.5}, {25, 26.5}, hex(0xffffff), 1.5);
  });
  for (bool pressed : {false, true}) {
    const std::string suffix = pressed ? "_press" : "";
    ok &= write(dir, "delete" + suffix, {323, 63},
                [pressed](GraphicsContext& g) { panelButton(g, "删除", "✕", 0xe0524a, pressed); });
    ok &= write(dir, "like" + suffix, {323, 63},
                [pressed](GraphicsContext& g) { panelButton(g, "收藏", "★", 0xf3b312, pressed); });
  }
  ok &= write(dir, "Penline", {2, 62}, [](GraphicsContext& g) {
    g.fillRect({0.5, 8, 1, 46}, hex(0xd9d4cc));
  });
  ok &= write(dir, "App_delete_collect", {320, 60}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 320, 60}, hex(0xf7f5f2));
    g.strokeLine({0, 0.5}, {320, 0.5}, hex(0xd9d4cc), 1);
    g.fillRoundedRect({20, 10, 280, 40}, 6, hex(0xe0524a));
    caption(g, "取消收藏", {20, 19, 280, 22}, 16, hex(0xffffff));
  });
  // The download button of the message detail (shown at half its size).
  ok &= write(dir, "知识库_下载", {44, 44}, [](GraphicsContext& g) {
    g.fillRect({19, 6, 6, 18}, hex(0xffffff));
    fillPolygon(g, {{11, 22}, {33, 22}, {22, 33}}, hex(0xffffff));
    g.fillRect({8, 36, 28, 3}, hex(0xffffff));
  });
  return ok ? 0 : 1;
}
