// Draws the shell's pictures into a folder, at 1 and 2 pixels per point:
// the tab-bar icons and marker, the unread mark, the home and manage tiles,
// the bar buttons, the no-data picture and the version tip's parts.
//
//   shell_pictures DIR
#include <cairo.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "artwork_drawing.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"

namespace {

using artwork::fillPolygon;
using artwork::hex;
using artwork::write;

using platform::ui::Color;
using platform::ui::GraphicsContext;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

const Color kWhite = Color::whiteColor();
// The bar buttons' orange: the application's accent, dark enough to stand
// out 3:1 from the light navigation bar (#f7f7f7).
const Color kBarOrange = hex(0xcc5a00);
// The tab bar's ink on its orange (#ff8000): no light colour reads there, so
// the icons and captions are brown, the selected one darkest (7:1) and bold,
// the others 3.7:1.
const Color kTabSelected = hex(0x2b1200);
const Color kTabUnselected = hex(0x733600);

void text(GraphicsContext& g, const std::string& s, const Rect& rect, double size,
          const Color& color, bool bold = false) {
  platform::ui::TextStyle style;
  style.font =
      bold ? platform::ui::Font::boldSystemFont(size) : platform::ui::Font::systemFont(size);
  style.color = color;
  style.alignment = platform::ui::TextAlignment::Center;
  style.lines = 1;
  g.drawText(s, rect, style);
}

// ---- Glyphs, drawn in a square of side s at (x, y).
using Glyph = std::function<void(GraphicsContext&, double x, double y, double s, const Color&)>;

void person(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.fillEllipse({x + s * 0.32, y + s * 0.08, s * 0.36, s * 0.36}, c);
  g.fillRoundedRect({x + s * 0.16, y + s * 0.5, s * 0.68, s * 0.42}, s * 0.2, c);
}

void house(GraphicsContext& g, double x, double y, double s, const Color& c) {
  // One outline, so that no seam shows where the roof meets the walls.
  fillPolygon(g,
              {{x + s * 0.5, y + s * 0.06},
               {x + s * 0.96, y + s * 0.48},
               {x + s * 0.82, y + s * 0.48},
               {x + s * 0.82, y + s * 0.92},
               {x + s * 0.18, y + s * 0.92},
               {x + s * 0.18, y + s * 0.48},
               {x + s * 0.04, y + s * 0.48}},
              c);
}

void document(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.strokeRoundedRect({x + s * 0.2, y + s * 0.08, s * 0.6, s * 0.84}, s * 0.06, c, s * 0.08);
  for (int i = 0; i < 3; ++i)
    g.strokeLine({x + s * 0.32, y + s * (0.32 + 0.18 * i)},
                 {x + s * 0.68, y + s * (0.32 + 0.18 * i)}, c, s * 0.07);
}

void chat(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.fillRoundedRect({x + s * 0.06, y + s * 0.12, s * 0.88, s * 0.6}, s * 0.16, c);
  fillPolygon(
      g, {{x + s * 0.26, y + s * 0.66}, {x + s * 0.2, y + s * 0.92}, {x + s * 0.48, y + s * 0.68}},
      c);
}

void heart(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.fillEllipse({x + s * 0.1, y + s * 0.14, s * 0.44, s * 0.44}, c);
  g.fillEllipse({x + s * 0.46, y + s * 0.14, s * 0.44, s * 0.44}, c);
  fillPolygon(
      g, {{x + s * 0.12, y + s * 0.46}, {x + s * 0.88, y + s * 0.46}, {x + s * 0.5, y + s * 0.92}},
      c);
}

void grid(GraphicsContext& g, double x, double y, double s, const Color& c) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      g.fillRoundedRect({x + s * (0.1 + 0.44 * i), y + s * (0.1 + 0.44 * j), s * 0.36, s * 0.36},
                        s * 0.06, c);
}

void bolt(GraphicsContext& g, double x, double y, double s, const Color& c) {
  fillPolygon(g,
              {{x + s * 0.58, y + s * 0.04},
               {x + s * 0.2, y + s * 0.56},
               {x + s * 0.48, y + s * 0.56},
               {x + s * 0.4, y + s * 0.96},
               {x + s * 0.8, y + s * 0.42},
               {x + s * 0.52, y + s * 0.42}},
              c);
}

void clipboard(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.strokeRoundedRect({x + s * 0.18, y + s * 0.14, s * 0.64, s * 0.8}, s * 0.06, c, s * 0.08);
  g.fillRoundedRect({x + s * 0.34, y + s * 0.06, s * 0.32, s * 0.16}, s * 0.04, c);
  g.strokePolyline(
      {{x + s * 0.32, y + s * 0.56}, {x + s * 0.46, y + s * 0.7}, {x + s * 0.7, y + s * 0.42}}, c,
      s * 0.08);
}

void calculator(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.strokeRoundedRect({x + s * 0.2, y + s * 0.06, s * 0.6, s * 0.88}, s * 0.08, c, s * 0.07);
  g.fillRect({x + s * 0.3, y + s * 0.16, s * 0.4, s * 0.16}, c);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      g.fillEllipse({x + s * (0.29 + 0.15 * i), y + s * (0.42 + 0.15 * j), s * 0.1, s * 0.1}, c);
}

void coin(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.strokeArc({x + s * 0.5, y + s * 0.5}, s * 0.4, 0, 2 * std::numbers::pi, c, s * 0.08);
  text(g, "¥", {x, y + s * 0.18, s, s * 0.7}, s * 0.5, c, true);
}

// Three people, all in the glyph's colour: a paler pair behind would not
// stand out from the tile.
void team(GraphicsContext& g, double x, double y, double s, const Color& c) {
  person(g, x - s * 0.18, y + s * 0.12, s * 0.76, c);
  person(g, x + s * 0.36, y + s * 0.12, s * 0.76, c);
  person(g, x + s * 0.12, y + s * 0.02, s * 0.76, c);
}

void book(GraphicsContext& g, double x, double y, double s, const Color& c) {
  fillPolygon(g,
              {{x + s * 0.06, y + s * 0.2},
               {x + s * 0.46, y + s * 0.28},
               {x + s * 0.46, y + s * 0.9},
               {x + s * 0.06, y + s * 0.82}},
              c);
  fillPolygon(g,
              {{x + s * 0.94, y + s * 0.2},
               {x + s * 0.54, y + s * 0.28},
               {x + s * 0.54, y + s * 0.9},
               {x + s * 0.94, y + s * 0.82}},
              c);
}

// ---- Writing

// A tab-bar icon: a glyph over its caption, darkest and bold when selected.
bool tabIcon(const std::string& dir, const std::string& name, const std::string& caption,
             const Glyph& glyph, bool selected, bool unreadMark = false) {
  return write(dir, name, {80, 44}, [&](GraphicsContext& g) {
    const Color c = selected ? kTabSelected : kTabUnselected;
    glyph(g, 29, 5, 22, c);
    text(g, caption, {0, 28, 80, 14}, 11, c, selected);
    if (unreadMark) {
      g.fillEllipse({46, 3, 10, 10}, hex(0xe02020));
      g.strokeArc({51, 8}, 5, 0, 2 * std::numbers::pi, kWhite, 1);
    }
  });
}

// A module tile: its glyph in white on the tile's colour, which is deep
// enough for the white to stand out 3:1 (on the oranges as the design's white
// on orange).
bool tile(const std::string& dir, const std::string& name, unsigned colour, const Glyph& glyph) {
  return write(dir, name, {58, 58}, [&](GraphicsContext& g) {
    g.fillRoundedRect({1, 1, 56, 56}, 12, hex(colour));
    glyph(g, 14, 13, 30, kWhite);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: shell_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  struct Tab {
    const char* word;
    const char* caption;
    Glyph glyph;
  };
  const Tab tabs[] = {{"sale", "首页", house},
                      {"service", "服务", heart},
                      {"control", "管理", grid},
                      {"news", "消息", chat}};
  for (const auto& tab : tabs) {
    const std::string base = std::string("homePage_") + tab.word;
    ok &= tabIcon(dir, base + "Pass", tab.caption, tab.glyph, true);
    ok &= tabIcon(dir, base + "Unpass", tab.caption, tab.glyph, false);
  }
  ok &= tabIcon(dir, "redPointNew", "消息", chat, false, true);
  // The selected tab's marker: a flat band along the bar's top edge over the
  // icon (a triangle pointing down at the house's roof read as an hourglass).
  ok &= write(dir, "sanjiao", {40, 3}, [](GraphicsContext& g) {
    g.fillRect({0, 0, 40, 3}, kTabSelected);
  });

  ok &= tile(dir, "homePage_3", 0x4a90d9, person);
  ok &= tile(dir, "homePage_4pas", 0x2a9475, document);
  ok &= tile(dir, "homePage_5", 0x8d6fd1, calculator);
  ok &= tile(dir, "homePage_6", 0xc27c0e, bolt);
  ok &= tile(dir, "homePage_7pass", 0xe8615a, clipboard);
  ok &= tile(dir, "homePage_8", 0x2a8aa3, grid);
  ok &= tile(dir, "control_1", 0xd66c0e, coin);
  ok &= tile(dir, "control_2", 0x4a90d9, team);
  ok &= tile(dir, "control_3", 0x2a9475, book);

  ok &= write(dir, "rightMore", {44, 44}, [](GraphicsContext& g) {
    for (int i = 0; i < 3; ++i) g.fillEllipse({7 + 11.0 * i, 18, 8, 8}, kBarOrange);
  });
  for (const char* name : {"custom_title_back_ios7", "custom_title_back"}) {
    ok &= write(dir, name, {13, 22}, [](GraphicsContext& g) {
      g.strokePolyline({{11, 2}, {2, 11}, {11, 20}}, kBarOrange, 2.5);
    });
  }
  ok &= write(dir, "newnodata", {100, 100}, [](GraphicsContext& g) {
    const Color grey = hex(0xc8c8c0);
    g.strokeRoundedRect({18, 30, 64, 48}, 6, grey, 3);
    g.strokeLine({18, 48}, {82, 48}, grey, 3);
    text(g, "暂无数据", {0, 82, 100, 16}, 12, hex(0x878b80));
  });

  ok &= write(dir, "tipSwitchOff", {16, 16}, [](GraphicsContext& g) {
    g.strokeRoundedRect({1.5, 1.5, 13, 13}, 3, hex(0x8a8a8a), 1.5);
  });
  ok &= write(dir, "tipSwitchOn", {16, 16}, [](GraphicsContext& g) {
    g.fillRoundedRect({1, 1, 14, 14}, 3, hex(0xd46d19));
    g.strokePolyline({{4, 8}, {7, 11}, {12, 5}}, kWhite, 2);
  });
  ok &= write(dir, "tipButtonOrange", {20, 20}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 20, 20}, 6, hex(0xd46d19));
  });
  ok &= write(dir, "tipButtonGrey", {20, 20}, [](GraphicsContext& g) {
    g.fillRoundedRect({0, 0, 20, 20}, 6, hex(0x7d7d76));  // white reads 3:1 on it
  });
  return ok ? 0 : 1;
}
