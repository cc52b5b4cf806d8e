// Draws the pictures of the message centre into a folder, at 1 and 2 pixels
// per point: the hub's tiles (normal and pressed), the category rows'
// backgrounds, the message cards, the tick boxes, the edit panels' buttons
// and the download button of the message detail; the news and card menu's
// pictures, the share button, the placeholders of news and card pictures and
// the card page's buttons.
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

// An edit panel button's face, drawn at its own size in the middle of the
// button over the panel's colour (#f7f5f2): the mark over its caption,
// pressed on a darker round.
void panelButton(GraphicsContext& g, const std::string& text, const std::string& icon,
                 unsigned colour, bool pressed) {
  if (pressed) g.fillRoundedRect({10, 2, 80, 58}, 8, hex(0xe9e4dc));
  caption(g, icon, {10, 7, 80, 26}, 20, hex(colour));
  caption(g, text, {10, 35, 80, 18}, 13, hex(0x6f655a));
}

// A news or card menu picture: a rounded square in the category's colour
// with one character.
bool menuPicture(const std::string& dir, const std::string& name, const std::string& text,
                 unsigned colour) {
  return write(dir, name, {48, 48}, [text, colour](GraphicsContext& g) {
    g.fillRoundedRect({2, 2, 44, 44}, 12, hex(colour));
    caption(g, text, {2, 12, 44, 24}, 20, hex(0xffffff));
  });
}

// A button background that stretches: rounded, filled, with a border.
void buttonBack(GraphicsContext& g, double w, double h, unsigned fill, unsigned border) {
  g.fillRoundedRect({0.5, 0.5, w - 1, h - 1}, 5, hex(fill));
  g.strokeRoundedRect({0.5, 0.5, w - 1, h - 1}, 5, hex(border), 1);
}

bool newsPictures(const std::string& dir) {
  bool ok = true;
  const struct {
    const char* name;
    const char* text;
    unsigned colour;
  } menu[] = {
      {"homePage_a1", "红", 0xe8604c},  {"homePage_a3", "拓", 0x4a90d9},
      {"homePage_a5", "健", 0x6bb36b},  {"homePage_a7", "财", 0xd9a23a},
      {"homePage_a9", "养", 0x9b7bd1},  {"homePage_a11", "品", 0x2fa6a0},
      {"homePage_a13", "寿", 0xc87070}, {"homePage_a15", "节", 0xd66c0e},
      {"homePage_a17", "候", 0x6a961d},
  };
  for (const auto& m : menu) ok &= menuPicture(dir, m.name, m.text, m.colour);
  // The share button of the light bar: a box with an arrow leaving it, dark
  // grey as the bar's other pictures.
  ok &= write(dir, "homePage_fenxiang", {24, 24}, [](GraphicsContext& g) {
    const Color ink = hex(0x555555);
    g.strokePolyline({{9, 8}, {4, 8}, {4, 21}, {20, 21}, {20, 16}}, ink, 1.8);
    g.strokePolyline({{9, 16}, {19, 5}}, ink, 1.8);
    fillPolygon(g, {{13, 3}, {21, 3}, {21, 11}}, ink);
  });
  // The news picture until the picture has come: a grey landscape.
  ok &= write(dir, "homePage_zixunmoren", {86, 64}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 86, 64}, hex(0xe9e6e1));
    fillPolygon(g, {{10, 54}, {32, 26}, {48, 44}, {58, 34}, {76, 54}}, hex(0xc9c3ba));
    g.fillEllipse({58, 12, 12, 12}, hex(0xc9c3ba));
  });
  // The card picture until the picture has come: a card with a ribbon.
  ok &= write(dir, "homePage_heka", {300, 160}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 300, 160}, 6, hex(0xfbeeee));
    g.fillRect({140, 0, 20, 160}, hex(0xf6caca));
    g.fillRect({0, 70, 300, 20}, hex(0xf6caca));
    g.fillEllipse({134, 64, 32, 32}, hex(0xc87070));
  });
  // The card page's white button and the greyed done button of the editor.
  ok &= write(dir, "homePage_whiteBtn", {40, 50},
              [](GraphicsContext& g) { buttonBack(g, 40, 50, 0xffffff, 0xd9d4cc); });
  ok &= write(dir, "homePage_yigouProductUnselect", {20, 31},
              [](GraphicsContext& g) { buttonBack(g, 20, 31, 0xeeeeee, 0xd0d0d0); });
  return ok;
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
      {"achievements", "战", 0xd66c0e}, {"notifications", "活", 0x4a90d9},
      {"meetings", "会", 0x6bb36b},     {"birthday", "寿", 0xe8607a},
      {"custmers", "客", 0x9b7bd1},     {"baoquan", "保", 0x2fa6a0},
      {"xuqi", "续", 0xd9a23a},         {"others", "其", 0x8a8f99},
      {"collections", "藏", 0xd46d19},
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
    g.strokeRoundedRect({2, 2, 18, 18}, 9, hex(0x8a8a8a), 1.5);
  });
  // The ticked box: a deep orange that stands out 3:1 on white and on the
  // screens' grey, with its white tick.
  ok &= write(dir, "select", {22, 22}, [](GraphicsContext& g) {
    g.fillEllipse({2, 2, 18, 18}, hex(0xd96500));
    g.strokePolyline({{6.5, 11}, {9.5, 14.5}, {15.5, 7.5}}, hex(0xffffff), 2);
  });
  // The edit switch of the bar: a pen over a line, dark on the light bar.
  ok &= write(dir, "option", {30, 30}, [](GraphicsContext& g) {
    fillPolygon(g, {{19, 5}, {24, 10}, {12, 22}, {7, 23}, {8, 18}}, hex(0x555555));
    g.strokeLine({5, 26.5}, {25, 26.5}, hex(0x555555), 1.5);
  });
  for (bool pressed : {false, true}) {
    const std::string suffix = pressed ? "_press" : "";
    ok &= write(dir, "delete" + suffix, {100, 62},
                [pressed](GraphicsContext& g) { panelButton(g, "删除", "✕", 0xc0392b, pressed); });
    ok &= write(dir, "like" + suffix, {100, 62},
                [pressed](GraphicsContext& g) { panelButton(g, "收藏", "★", 0xa87000, pressed); });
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
  // The download button of the message detail and the learning library
  // (shown at half its size), dark on the light bar.
  ok &= write(dir, "知识库_下载", {44, 44}, [](GraphicsContext& g) {
    g.fillRect({19, 6, 6, 18}, hex(0x555555));
    fillPolygon(g, {{11, 22}, {33, 22}, {22, 33}}, hex(0x555555));
    g.fillRect({8, 36, 28, 3}, hex(0x555555));
  });
  ok &= newsPictures(dir);
  return ok ? 0 : 1;
}
