// Draws the pictures of the sign-in and account screens and of the shared
// bars into a folder, at 1 and 2 pixels per point: the sign-in form, its
// field icons and button, the user header's background, bar and head
// placeholder, the More screen's sign-out button (its rows' backgrounds are
// the message centre's), the password eye, the navigation bar,
// the checkmark of a finished download, the service tab's section icons,
// the problem-case cards' top icons and the benefit tool's reset button.
//
//   account_pictures DIR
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

const Color kOrange = hex(0xd66c0e);
const Color kDarkOrange = hex(0xd9650a);
const Color kRed = hex(0xd9463b);
const Color kDarkRed = hex(0xb3342b);
const Color kBorder = hex(0xc8c8c8);
const Color kGrey = hex(0x8a8a8a);
// A sign-in field as it shows: the form's orange under the box's 22% black.
const Color kSignInField = hex(0x9c4606);
const Color kLight = hex(0xf2f2f2);
const Color kWhite = Color::whiteColor();

// A button face: a rounded rectangle with a darker lower edge.
void buttonFace(GraphicsContext& g, Size s, const Color& face, const Color& edge) {
  g.fillRoundedRect({0, 0, s.width, s.height}, 5, edge);
  g.fillRoundedRect({0, 0, s.width, s.height - 2}, 5, face);
}

void person(GraphicsContext& g, double x, double y, double s, const Color& c) {
  g.fillEllipse({x + s * 0.3, y + s * 0.06, s * 0.4, s * 0.4}, c);
  g.fillRoundedRect({x + s * 0.12, y + s * 0.52, s * 0.76, s * 0.44}, s * 0.22, c);
}

void padlock(GraphicsContext& g, double x, double y, double s, const Color& c, const Color& hole) {
  g.strokeArc({x + s * 0.5, y + s * 0.4}, s * 0.22, 3.14159, 0, c, s * 0.1);
  g.strokeLine({x + s * 0.28, y + s * 0.4}, {x + s * 0.28, y + s * 0.5}, c, s * 0.1);
  g.strokeLine({x + s * 0.72, y + s * 0.4}, {x + s * 0.72, y + s * 0.5}, c, s * 0.1);
  g.fillRoundedRect({x + s * 0.16, y + s * 0.48, s * 0.68, s * 0.46}, s * 0.08, c);
  g.fillEllipse({x + s * 0.44, y + s * 0.62, s * 0.12, s * 0.12}, hole);
}

// An eye 30 x 20; closed: the lid line with lashes.
void eye(GraphicsContext& g, bool open) {
  if (open) {
    g.fillEllipse({3, 4, 24, 12}, kGrey);
    g.fillEllipse({4.5, 5.5, 21, 9}, kWhite);
    g.fillEllipse({11, 6, 8, 8}, kGrey);
    g.fillEllipse({13.5, 8.5, 3, 3}, kWhite);
    return;
  }
  g.strokeArc({15, 4}, 12, 0.5, 2.64, kGrey, 2, true);
  for (double x : {8.0, 15.0, 22.0}) g.strokeLine({x, 14.5}, {x + (x - 15) * 0.2, 18}, kGrey, 1.5);
}

// A sheet of paper with a folded corner and text lines.
void sheet(GraphicsContext& g, Size s, const Color& c) {
  const double fold = s.width * 0.3;
  fillPolygon(g,
              {{1, 1},
               {s.width - 1 - fold, 1},
               {s.width - 1, 1 + fold},
               {s.width - 1, s.height - 1},
               {1, s.height - 1}},
              c);
  fillPolygon(g, {{s.width - 1 - fold, 1}, {s.width - 1, 1 + fold}, {s.width - 1 - fold, 1 + fold}},
              hex(0xffffff, 0.5));
  for (double y : {0.45, 0.6, 0.75})
    g.strokeLine({s.width * 0.22, s.height * y}, {s.width * 0.78, s.height * y}, kWhite, 1.2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: account_pictures DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  auto draw = [&](const char* name, Size size,
                  const std::function<void(GraphicsContext&, Size)>& paint) {
    ok = write(dir, name, size, [&](GraphicsContext& g) { paint(g, size); }) && ok;
  };

  // The sign-in screen: white title, field text and placeholders on a deep
  // orange card with darker fields; the orange button title on a dark face.
  draw("login_ButBg_Pre", {40, 40}, [](GraphicsContext& g, Size s) {
    g.fillRoundedRect({0, 0, s.width, s.height}, 8, hex(0x000000, 0.12));
    g.fillRoundedRect({1, 1, s.width - 2, s.height - 3}, 8, hex(0xc85a08));
  });
  draw("login_Filed_InputBox", {30, 40}, [](GraphicsContext& g, Size s) {
    g.fillRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 5, hex(0x000000, 0.22));
    g.strokeRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 5, hex(0xffffff, 0.3), 1);
  });
  // The field icons are white like the fields' text, the padlock's keyhole
  // the field's own colour.
  draw("user_image", {20, 20},
       [](GraphicsContext& g, Size s) { person(g, 0, 0, s.width, kWhite); });
  draw("password_image", {20, 20},
       [](GraphicsContext& g, Size s) { padlock(g, 0, 0, s.width, kWhite, kSignInField); });
  draw("login_But_Normal", {40, 44},
       [](GraphicsContext& g, Size s) { buttonFace(g, s, hex(0x5a2c06), hex(0x3d1d03)); });

  // The user header.
  draw("homePage_1", {320, 140}, [](GraphicsContext& g, Size s) {
    g.fillRect({0, 0, s.width, 80}, kOrange);
    g.fillRect({0, 80, s.width, s.height - 80}, kWhite);
    fillPolygon(g, {{0, 80}, {s.width, 60}, {s.width, 80}}, hex(0xf59a3f));
  });
  draw("grayBar", {320, 10}, [](GraphicsContext& g, Size s) {
    g.fillRect({0, 0, s.width, s.height}, hex(0xeeeeee));
    g.fillRect({0, 0, s.width, 1}, hex(0xdddddd));
  });
  draw("homePage_2", {60, 60}, [](GraphicsContext& g, Size s) {
    g.fillEllipse({0, 0, s.width, s.height}, hex(0xe6e6e6));
    g.save();
    g.clipRounded({0, 0, s.width, s.height}, s.width / 2);
    person(g, s.width * 0.15, s.height * 0.2, s.width * 0.7, hex(0xb5b5b5));
    g.restore();
  });

  // The More screen.
  draw("log_out_btn", {65, 30},
       [](GraphicsContext& g, Size s) { buttonFace(g, s, kRed, kDarkRed); });
  draw("log_out_btn_press", {65, 30},
       [](GraphicsContext& g, Size s) { buttonFace(g, s, kDarkRed, hex(0x8f2820)); });

  // The password-change screen's eye.
  draw("eyes_open", {30, 20}, [](GraphicsContext& g, Size) { eye(g, true); });
  draw("eyes_closed", {30, 20}, [](GraphicsContext& g, Size) { eye(g, false); });

  // The navigation bar and the finished download's checkmark.
  // (The bar's title is orange: the bar is light.)
  draw("navBack", {20, 44}, [](GraphicsContext& g, Size s) {
    g.fillRect({0, 0, s.width, s.height}, hex(0xf7f7f7));
    g.fillRect({0, s.height - 1, s.width, 1}, kBorder);
  });
  draw("37x-Checkmark", {37, 37}, [](GraphicsContext& g, Size) {
    g.strokePolyline({{6, 19}, {15, 28}, {31, 9}}, kWhite, 4);
  });
  // The service tab's section icons.
  draw("客户服务1", {22, 25}, [](GraphicsContext& g, Size s) {
    // Payments: a wallet with its clasp.
    g.fillRoundedRect({1, 5, s.width - 2, s.height - 7}, 3, kOrange);
    g.fillRoundedRect({3, 2, s.width - 8, 5}, 2, kDarkOrange);
    g.fillRoundedRect({s.width - 8, 11, 7, 7}, 2, kWhite);
    g.fillEllipse({s.width - 6, 13, 3, 3}, kOrange);
  });
  draw("客户服务2", {19, 24}, [](GraphicsContext& g, Size s) {
    // Underwriting progress: a sheet with a tick.
    sheet(g, s, kOrange);
    g.strokePolyline({{4, s.height * 0.3}, {7, s.height * 0.38}, {11, s.height * 0.22}}, kWhite,
                     1.5);
  });
  draw("客户服务3", {22, 25}, [](GraphicsContext& g, Size s) {
    // Return visits: a speech bubble with a handset's dots.
    g.fillRoundedRect({1, 2, s.width - 2, s.height - 8}, 6, kOrange);
    fillPolygon(g, {{5, s.height - 7}, {11, s.height - 7}, {5, s.height - 1}}, kOrange);
    for (double x : {6.0, 11.0, 16.0}) g.fillEllipse({x - 1.5, 8.5, 3, 3}, kWhite);
  });
  draw("客户服务4", {18, 23}, [](GraphicsContext& g, Size s) {
    // Problem cases: a sheet with an exclamation mark.
    sheet(g, s, kRed);
    g.fillRect({s.width / 2 - 1, 4, 2, 6}, kWhite);
  });
  draw("homePage_9", {18, 23}, [](GraphicsContext& g, Size s) {
    // Coupons: a ticket with its notches and dashed tear line.
    g.fillRoundedRect({1, 3, s.width - 2, s.height - 6}, 2, kOrange);
    g.fillEllipse({-3, s.height / 2 - 3, 6, 6}, kWhite);
    g.fillEllipse({s.width - 3, s.height / 2 - 3, 6, 6}, kWhite);
    for (double y = 5; y < s.height - 5; y += 3)
      g.strokeLine({s.width * 0.65, y}, {s.width * 0.65, y + 1.5}, kWhite, 1);
  });

  // The benefit tool's reset button, "homePage_whiteBtn", is drawn by the message pictures.

  // The problem-case cards' top icons.
  draw("投保单号", {18, 18}, [](GraphicsContext& g, Size s) { sheet(g, s, hex(0x5d983e)); });
  draw("转账", {18, 18}, [](GraphicsContext& g, Size s) {
    // Two arrows passing each other.
    g.fillEllipse({0, 0, s.width, s.height}, kOrange);
    g.strokePolyline({{4, 7}, {14, 7}, {11, 4}}, kWhite, 1.5);
    g.strokePolyline({{14, 11}, {4, 11}, {7, 14}}, kWhite, 1.5);
  });
  return ok ? 0 : 1;
}
