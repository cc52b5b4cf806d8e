/*
 * Draws portraits and scenes with Cairo in memory and returns the PNG bytes. pngOf makes the
 * surface, scales it so the height is one unit and runs a drawing callback, which builds paths in
 * those units and fills them through the shared gradient helpers. The varying choices come from a
 * Dice seeded with the picture's id, so adding, removing or reordering its calls changes what
 * later calls get and alters existing pictures. Shapes are painted from back to front, each
 * covering what was drawn before it.
 */
#include "demo_pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace agentsim {

namespace {

struct Rgb {
  double r, g, b;
};

// A colour of hue (degrees), saturation and lightness (0 to 1).
Rgb hsl(double hue, double saturation, double lightness) {
  // The double remainder brings a negative or large hue into 0 to 360 before it becomes a sector
  // position: -30 gives 330, then 5.5.
  hue = std::fmod(std::fmod(hue, 360) + 360, 360) / 60;
  // For hue 210, saturation 0.5 and lightness 0.6 the position is 3.5, chroma 0.4, x 0.2 and m
  // 0.4; row 3 then gives red 0.4, green 0.6 and blue 0.8.
  const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double x = chroma * (1 - std::fabs(std::fmod(hue, 2) - 1));
  const double m = lightness - chroma / 2;
  const int sector = static_cast<int>(hue);
  const Rgb parts[] = {{chroma, x, 0}, {x, chroma, 0}, {0, chroma, x},
                       {0, x, chroma}, {x, 0, chroma}, {chroma, 0, x}};
  const Rgb& p = parts[std::clamp(sector, 0, 5)];
  return {p.r + m, p.g + m, p.b + m};
}

// Splits 0xRRGGBB into bytes and scales each to 0 to 1: 0xf3d2b3 gives about 0.95, 0.82 and 0.70.
Rgb rgb(uint32_t hex) {
  return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

// The same numbers for the same seed (SplitMix64).
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  // Steps the state by a fixed odd amount and mixes a copy of it; the sums and products are meant
  // to wrap at 64 bits.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [low, high).
  double between(double low, double high) {
    // The top 53 bits are what a double holds exactly; divided by 2 to the 53rd they give a
    // fraction below 1.
    return low + (high - low) * static_cast<double>(next() >> 11) / 9007199254740992.0;
  }
  // The result is 0 to count - 1, so count must be at least 1.
  size_t pick(size_t count) { return static_cast<size_t>(next() % count); }

 private:
  uint64_t state_;
};

void source(cairo_t* cr, const Rgb& c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void stop(cairo_pattern_t* pattern, double offset, const Rgb& c, double alpha = 1) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

// Fills the current path with a gradient from (x0, y0) to (x1, y1).
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgb& from,
                const Rgb& to) {
  // Cairo extends a gradient past its ends with the end colours, so a shape may reach beyond the
  // two points.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  stop(pattern, 0, from);
  stop(pattern, 1, to);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this releases only ours. The fill has
  // also emptied the path, ready for the next shape.
  cairo_pattern_destroy(pattern);
}

// Fills the current path with light at (x, y) fading to the edge colour.
void fillLit(cairo_t* cr, double x, double y, double radius, const Rgb& light, const Rgb& edge) {
  cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  stop(pattern, 0, light);
  stop(pattern, 1, edge);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

// A soft glow of the colour around (x, y), fading out at the radius.
void glow(cairo_t* cr, double x, double y, double radius, const Rgb& c, double alpha) {
  // Both stops have the same colour and only the alpha falls to zero, so the disc shows no rim.
  cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  stop(pattern, 0, c, alpha);
  stop(pattern, 1, c, 0);
  cairo_set_source(cr, pattern);
  // The path must be empty here: an arc added to an open path is joined to its last point by a
  // line.
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

// Only adds the outline; the caller fills it. The unit circle is stretched by the scale, and the
// restore undoes the scale but keeps the path, so later gradients stay in picture units. Neither
// radius may be zero, as the matrix could not be inverted.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Adds the four corners clockwise from the top right; Cairo joins each arc to the one before,
// which makes the straight sides. The radius should be at most half the shorter side; at exactly
// half, the ends are round.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Moves the colour towards black by a share from 0 to 1: 0.4 darkened by 0.25 is 0.3.
Rgb darker(const Rgb& c, double by) {
  return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by)};
}

// Covers a share of the distance left to white, so it can't pass 1: 0.4 lightened by 0.25 is 0.4 +
// 0.6 × 0.25 = 0.55.
Rgb lighter(const Rgb& c, double by) {
  return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by};
}

// Draws on a width × height picture whose height is one unit (the width is
// width / height units), and writes it as PNG.
template <typename Draw>
std::string pngOf(int width, int height, Draw draw) {
  // Zero and negative sizes become 1, and the upper bound keeps the surface at 64 MiB or less, at
  // four bytes a pixel.
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // Both axes scale by the height so circles stay round; a 640 × 400 picture runs from 0 to 1.6
  // across and 0 to 1 down.
  cairo_scale(cr, height, height);
  draw(cr, static_cast<double>(width) / height);
  cairo_destroy(cr);
  std::string bytes;
  // Cairo hands over the PNG in pieces. The lambda must capture nothing to serve as a C callback,
  // so the string travels as the closure.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

// --- The portrait -----------------------------------------------------------

// Stylised skin, hair and clothes colours: drawn figures, none a likeness.
constexpr uint32_t kSkins[] = {0xf3d2b3, 0xe8bc94, 0xd9a57c, 0xf6dcc6, 0xc98f66};
// Colours are picked by remainder of the table's size, so adding or removing one changes the
// portraits of existing ids.
constexpr uint32_t kHair[] = {0x2b2220, 0x4a3426, 0x6b4a2e, 0x1f1f2a, 0x8a8a90, 0x7a3b22};

// Must run before the shoulders, neck and head, which cover its middle. Only style 2 has this
// part; the other styles are told apart in drawHairTop.
void drawHairBack(cairo_t* cr, size_t style, const Rgb& hair) {
  if (style != 2) return;
  // Long hair falls behind the head to the shoulders.
  cairo_move_to(cr, 0.29, 0.44);
  cairo_curve_to(cr, 0.25, 0.07, 0.75, 0.07, 0.71, 0.44);
  cairo_line_to(cr, 0.73, 0.75);
  cairo_curve_to(cr, 0.62, 0.79, 0.38, 0.79, 0.27, 0.75);
  cairo_close_path(cr);
  fillLinear(cr, 0.3, 0.2, 0.7, 0.8, lighter(hair, 0.18), darker(hair, 0.25));
}

// Must run after the head. The outline climbs from the left temple over the crown to the right
// one, then returns along the brow; the styles differ in that return, and style 3 gets a bun
// besides.
void drawHairTop(cairo_t* cr, size_t style, const Rgb& hair) {
  // Hair over the crown, down to the temples, with a fringe across the brow.
  cairo_move_to(cr, 0.312, 0.47);
  cairo_curve_to(cr, 0.27, 0.08, 0.73, 0.08, 0.688, 0.47);
  if (style == 1) {
    // A side parting sweeping across.
    cairo_curve_to(cr, 0.67, 0.36, 0.62, 0.30, 0.56, 0.29);
    cairo_curve_to(cr, 0.47, 0.34, 0.36, 0.33, 0.312, 0.47);
  } else {
    cairo_curve_to(cr, 0.67, 0.36, 0.60, 0.32, 0.50, 0.32);
    cairo_curve_to(cr, 0.40, 0.32, 0.33, 0.36, 0.312, 0.47);
  }
  cairo_close_path(cr);
  fillLit(cr, 0.42, 0.2, 0.34, lighter(hair, 0.3), darker(hair, 0.15));
  if (style == 3) {
    // A bun on top.
    ellipse(cr, 0.5, 0.15, 0.075, 0.065);
    fillLit(cr, 0.48, 0.125, 0.09, lighter(hair, 0.3), darker(hair, 0.15));
  }
}

void drawPortrait(cairo_t* cr, uint64_t id) {
  // The factor spreads neighbouring ids apart and the added constant keeps id 0 from seeding with
  // zero. scenePng uses other constants, so a portrait and a scene of one id don't share their
  // numbers.
  Dice dice(id * 0x2545F4914F6CDD1Dull + 7);
  const double hue = dice.between(0, 360);
  const Rgb skin = rgb(kSkins[dice.pick(std::size(kSkins))]);
  const Rgb hair = rgb(kHair[dice.pick(std::size(kHair))]);
  // The clothes lie 150 to 210 degrees from the backdrop's hue, so the figure stands out; hsl
  // wraps sums above 360.
  const Rgb clothes = hsl(hue + 150 + dice.between(0, 60), 0.45, 0.42);
  const size_t hairStyle = dice.pick(4);
  const bool scarf = dice.pick(2) == 0;

  // A soft backdrop, lit behind the head.
  cairo_rectangle(cr, 0, 0, 1, 1);
  fillLinear(cr, 0, 0, 0, 1, hsl(hue, 0.45, 0.86), hsl(hue, 0.40, 0.70));
  glow(cr, 0.5, 0.38, 0.5, {1, 1, 1}, 0.45);

  drawHairBack(cr, hairStyle, hair);

  // Shoulders, lit from the left.
  cairo_move_to(cr, 0.04, 1.02);
  // The outline starts and ends at 1.02, below the picture's edge at 1, so no backdrop shows under
  // the shoulders.
  cairo_line_to(cr, 0.05, 0.93);
  cairo_curve_to(cr, 0.07, 0.79, 0.20, 0.73, 0.34, 0.71);
  cairo_line_to(cr, 0.66, 0.71);
  cairo_curve_to(cr, 0.80, 0.73, 0.93, 0.79, 0.95, 0.93);
  cairo_line_to(cr, 0.96, 1.02);
  cairo_close_path(cr);
  fillLinear(cr, 0.05, 0.7, 0.95, 1.0, lighter(clothes, 0.2), darker(clothes, 0.3));

  // The neck in the head's shadow, and the collar.
  cairo_rectangle(cr, 0.44, 0.56, 0.12, 0.19);
  // The neck starts at 0.56 but the head reaches down to 0.625, so its top edge is hidden; it is
  // darkest there, under the chin.
  fillLinear(cr, 0, 0.56, 0, 0.75, darker(skin, 0.28), darker(skin, 0.12));
  cairo_move_to(cr, 0.38, 0.715);
  cairo_line_to(cr, 0.50, 0.86);
  cairo_line_to(cr, 0.62, 0.715);
  cairo_line_to(cr, 0.56, 0.705);
  cairo_line_to(cr, 0.50, 0.77);
  cairo_line_to(cr, 0.44, 0.705);
  cairo_close_path(cr);
  // The scarf changes only the colour; the V-shaped outline is the same as the collar's.
  source(cr, scarf ? hsl(hue + 20, 0.6, 0.55) : Rgb{0.97, 0.97, 0.96});
  cairo_fill(cr);

  // Ears, then the head, lit from the upper left.
  for (double x : {0.325, 0.675}) {
    // The head's sides lie at 0.328 and 0.672, so drawing it afterwards hides the inner half of
    // each ear.
    ellipse(cr, x, 0.445, 0.032, 0.048);
    source(cr, darker(skin, 0.08));
    cairo_fill(cr);
  }
  ellipse(cr, 0.5, 0.42, 0.172, 0.205);
  fillLit(cr, 0.44, 0.34, 0.27, lighter(skin, 0.25), darker(skin, 0.14));

  drawHairTop(cr, hairStyle, hair);

  // A drawn face: dots for eyes, rosy cheeks and a small smile.
  for (double x : {0.44, 0.56}) {
    ellipse(cr, x, 0.445, 0.014, 0.019);
    source(cr, {0.18, 0.14, 0.13});
    cairo_fill(cr);
    // Each cheek sits outward of its eye: 0.44 gives 0.405 and 0.56 gives 0.595.
    ellipse(cr, x + (x < 0.5 ? -0.035 : 0.035), 0.50, 0.03, 0.018);
    source(cr, {0.95, 0.45, 0.45}, 0.22);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 0.013);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // With y growing downwards, these angles trace the lower part of the circle, so the mouth curves
  // into a smile with its lowest point at 0.53.
  cairo_arc(cr, 0.5, 0.485, 0.045, 0.2 * M_PI, 0.8 * M_PI);
  source(cr, darker(skin, 0.45));
  cairo_stroke(cr);
}

// --- The scenes -------------------------------------------------------------

void drawLandscape(cairo_t* cr, double w, Dice& dice) {
  const double hue = dice.between(190, 225);
  cairo_rectangle(cr, 0, 0, w, 1);
  fillLinear(cr, 0, 0, 0, 0.65, hsl(hue, 0.6, 0.62), hsl(hue + 15, 0.55, 0.88));
  // The sun with its glow.
  const double sunX = dice.between(0.2, 0.8) * w;
  glow(cr, sunX, 0.28, 0.3, {1.0, 0.95, 0.7}, 0.7);
  cairo_arc(cr, sunX, 0.28, 0.08, 0, 2 * M_PI);
  source(cr, {1.0, 0.93, 0.62});
  cairo_fill(cr);
  // Far mountains, paler with distance.
  for (int range = 0; range < 2; ++range) {
    // The second range stands lower and is darker, so it reads as nearer: its base is 0.68 against
    // 0.62.
    const double base = 0.62 + range * 0.06;
    cairo_move_to(cr, 0, base);
    // Each turn adds a peak and a foot, and the last foot lands at or past the right edge. The
    // number of turns depends on w, so the same id at other proportions can get a different grass
    // hue as well as different mountains.
    for (double x = 0; x < w;) {
      const double step = dice.between(0.15, 0.3);
      cairo_line_to(cr, x + step / 2, base - dice.between(0.12, 0.28) + range * 0.05);
      x += step;
      cairo_line_to(cr, std::min(x, w + 0.1), base);
    }
    // The fill runs to the bottom so that a gap between the lake's lower edge at 0.82 and the
    // hills, which start at 0.84 on the left, shows mountain and not sky.
    cairo_line_to(cr, w, 1);
    cairo_line_to(cr, 0, 1);
    cairo_close_path(cr);
    const Rgb far = hsl(hue - 10 + range * 20, 0.3, 0.62 - range * 0.12);
    fillLinear(cr, 0, 0.35, 0, base, lighter(far, 0.3), far);
  }
  // A lake with light on the water, and the near hills.
  cairo_rectangle(cr, 0, 0.72, w, 0.1);
  fillLinear(cr, 0, 0.72, 0, 0.82, hsl(hue, 0.5, 0.7), hsl(hue, 0.55, 0.55));
  cairo_set_line_width(cr, 0.008);
  // The streaks narrow towards the viewer, from 0.06 to 0.03 on each side of the sun, and are
  // gathered in one path for a single stroke.
  for (int i = 0; i < 4; ++i) {
    const double y = 0.74 + i * 0.02;
    const double half = 0.06 - i * 0.01;
    cairo_move_to(cr, sunX - half, y);
    cairo_line_to(cr, sunX + half, y);
  }
  source(cr, {1, 0.97, 0.85}, 0.8);
  cairo_stroke(cr);
  const double grass = dice.between(85, 130);
  cairo_move_to(cr, 0, 0.84);
  cairo_curve_to(cr, w * 0.3, 0.76, w * 0.6, 0.9, w, 0.8);
  cairo_line_to(cr, w, 1);
  cairo_line_to(cr, 0, 1);
  cairo_close_path(cr);
  fillLinear(cr, 0, 0.78, 0, 1, hsl(grass, 0.45, 0.5), hsl(grass, 0.5, 0.3));
}

void drawProductCard(cairo_t* cr, double w, Dice& dice) {
  const double hue = dice.between(0, 360);
  cairo_rectangle(cr, 0, 0, w, 1);
  fillLinear(cr, 0, 0, w, 1, hsl(hue, 0.5, 0.9), hsl(hue + 30, 0.45, 0.78));
  // The card leaves at least 0.08 on each side and stops growing at 0.84: w = 0.8 gives a card of
  // 0.64 and w = 1.6 one of 0.84 starting at 0.38.
  const double cardW = std::min(w - 0.16, 0.84);
  const double x = (w - cardW) / 2;
  // A soft shadow under the card, then the card.
  for (int i = 1; i <= 4; ++i) {
    // Each layer is wider and lower than the last; where all four overlap, the 0.035 alphas add up
    // to about 0.13, so the shadow thins outwards.
    roundedRect(cr, x - 0.004 * i, 0.12 + 0.008 * i, cardW + 0.008 * i, 0.78, 0.06);
    source(cr, {0, 0, 0}, 0.035);
    cairo_fill(cr);
  }
  roundedRect(cr, x, 0.1, cardW, 0.78, 0.06);
  fillLinear(cr, 0, 0.1, 0, 0.88, {1, 1, 1}, {0.95, 0.95, 0.96});
  // Its coloured head with a shield.
  const Rgb accent = hsl(hue + 180, 0.55, 0.48);
  // The head is a plain rectangle, so it is clipped to the card's outline to follow the rounded
  // top corners; the restore lifts the clip.
  cairo_save(cr);
  roundedRect(cr, x, 0.1, cardW, 0.78, 0.06);
  cairo_clip(cr);
  cairo_rectangle(cr, x, 0.1, cardW, 0.3);
  fillLinear(cr, x, 0.1, x + cardW, 0.4, lighter(accent, 0.15), darker(accent, 0.15));
  cairo_restore(cr);
  const double cx = x + 0.18;
  cairo_move_to(cr, cx, 0.15);
  cairo_curve_to(cr, cx + 0.06, 0.18, cx + 0.09, 0.17, cx + 0.1, 0.17);
  cairo_curve_to(cr, cx + 0.1, 0.28, cx + 0.06, 0.33, cx, 0.36);
  cairo_curve_to(cr, cx - 0.06, 0.33, cx - 0.1, 0.28, cx - 0.1, 0.17);
  cairo_curve_to(cr, cx - 0.09, 0.17, cx - 0.06, 0.18, cx, 0.15);
  cairo_close_path(cr);
  fillLinear(cr, cx - 0.1, 0.15, cx + 0.1, 0.36, {1, 1, 1}, {0.85, 0.88, 0.92});
  cairo_set_line_width(cr, 0.018);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx - 0.04, 0.25);
  cairo_line_to(cr, cx - 0.01, 0.28);
  cairo_line_to(cr, cx + 0.045, 0.215);
  source(cr, accent);
  cairo_stroke(cr);
  // Lines standing for its words, and a button.
  const double lines[] = {0.55, 0.8, 0.65};
  for (size_t i = 0; i < std::size(lines); ++i) {
    // The fractions apply to the card's width less a margin of 0.07 each side: on a card of 0.84,
    // a line of 0.8 with a draw of 0.9 is 0.504 long.
    roundedRect(cr, x + 0.07, 0.46 + i * 0.08, (cardW - 0.14) * lines[i] * dice.between(0.8, 1),
                0.035, 0.0175);
    source(cr, i == 0 ? Rgb{0.35, 0.37, 0.4} : Rgb{0.78, 0.8, 0.83});
    cairo_fill(cr);
  }
  // The button's right edge, at x + cardW - 0.07, keeps the same margin as the lines.
  roundedRect(cr, x + cardW - 0.33, 0.74, 0.26, 0.09, 0.045);
  fillLinear(cr, 0, 0.74, 0, 0.83, hsl(hue + 20, 0.8, 0.6), hsl(hue + 20, 0.75, 0.48));
}

void drawTownAtDusk(cairo_t* cr, double w, Dice& dice) {
  cairo_rectangle(cr, 0, 0, w, 1);
  // Built by hand because fillLinear takes only two colours and this sky needs three.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 0.85);
  stop(sky, 0, hsl(dice.between(230, 260), 0.45, 0.3));
  stop(sky, 0.55, hsl(dice.between(300, 330), 0.45, 0.5));
  stop(sky, 1, hsl(dice.between(20, 40), 0.85, 0.68));
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  for (int i = 0; i < 12; ++i) {
    cairo_arc(cr, dice.between(0, w), dice.between(0.03, 0.3), 0.006, 0, 2 * M_PI);
    source(cr, {1, 1, 0.9}, dice.between(0.4, 0.9));
    cairo_fill(cr);
  }
  // Drawn before the houses, so they stand dark against the light on the horizon.
  glow(cr, w * dice.between(0.3, 0.7), 0.86, 0.45, {1.0, 0.75, 0.45}, 0.6);
  // Two rows of houses and towers, the far one paler.
  for (int row = 0; row < 2; ++row) {
    const Rgb wall = row == 0 ? Rgb{0.36, 0.30, 0.45} : Rgb{0.17, 0.15, 0.24};
    // Starts left of the edge so the first house covers it.
    for (double x = -0.02; x < w;) {
      const double bw = dice.between(0.08, 0.17);
      // The far row is taller, so it shows above the near one.
      const double top = row == 0 ? dice.between(0.35, 0.6) : dice.between(0.5, 0.75);
      cairo_rectangle(cr, x, top, bw, 1 - top);
      fillLinear(cr, x, top, x + bw, top, lighter(wall, 0.12), wall);
      if (row == 1) {
        // The bounds keep a margin at the right wall: a house 0.1 wide gets two columns. Each
        // window takes a draw, lit or not, and about two in three are lit.
        for (double wy = top + 0.04; wy < 0.92; wy += 0.06)
          for (double wx = x + 0.02; wx + 0.02 < x + bw; wx += 0.04)
            if (dice.pick(3) != 0) {
              cairo_rectangle(cr, wx, wy, 0.018, 0.025);
              source(cr, {1.0, 0.86, 0.5}, 0.9);
              cairo_fill(cr);
            }
      }
      x += bw + dice.between(0, 0.02);
    }
  }
  // Drawn last to cover the feet of the houses and the lowest windows, which can reach down to
  // almost 0.945.
  cairo_rectangle(cr, 0, 0.93, w, 0.07);
  source(cr, {0.1, 0.09, 0.14});
  cairo_fill(cr);
}

void drawGift(cairo_t* cr, double w, Dice& dice) {
  const double hue = dice.between(0, 360);
  cairo_rectangle(cr, 0, 0, w, 1);
  fillLit(cr, w / 2, 0.45, 0.8, hsl(hue, 0.6, 0.93), hsl(hue, 0.45, 0.75));
  for (int i = 0; i < 24; ++i) {
    // Each piece turns about its own centre, and the restore keeps these moves from piling up.
    // Half a turn is enough, since a rectangle looks the same upside down.
    cairo_save(cr);
    cairo_translate(cr, dice.between(0, w), dice.between(0, 1));
    cairo_rotate(cr, dice.between(0, M_PI));
    cairo_rectangle(cr, -0.012, -0.006, 0.024, 0.012);
    source(cr, hsl(dice.between(0, 360), 0.75, 0.6), 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  const double cx = w / 2;
  const Rgb box = hsl(hue + 180, 0.6, 0.5);
  const Rgb ribbon = hsl(hue + 40, 0.85, 0.6);
  // A shadow on the floor, the box, its lid and the ribbon.
  ellipse(cr, cx, 0.88, 0.3, 0.04);
  source(cr, {0, 0, 0}, 0.15);
  cairo_fill(cr);
  cairo_rectangle(cr, cx - 0.24, 0.5, 0.48, 0.38);
  fillLinear(cr, cx - 0.24, 0, cx + 0.24, 0, lighter(box, 0.1), darker(box, 0.25));
  // The lid overlaps the box by 0.02 and juts out 0.03 each side, hiding the box's top edge.
  cairo_rectangle(cr, cx - 0.27, 0.42, 0.54, 0.1);
  fillLinear(cr, cx - 0.27, 0, cx + 0.27, 0, lighter(box, 0.25), darker(box, 0.1));
  cairo_rectangle(cr, cx - 0.04, 0.42, 0.08, 0.46);
  fillLinear(cr, cx - 0.04, 0, cx + 0.04, 0, lighter(ribbon, 0.2), darker(ribbon, 0.15));
  // The bow: two loops and a knot.
  for (double side : {-1.0, 1.0}) {
    // The side's sign mirrors the loop about the centre line; both loops begin and end where the
    // knot will cover them.
    cairo_move_to(cr, cx, 0.42);
    cairo_curve_to(cr, cx + side * 0.05, 0.26, cx + side * 0.2, 0.28, cx + side * 0.16, 0.38);
    cairo_curve_to(cr, cx + side * 0.13, 0.43, cx + side * 0.05, 0.43, cx, 0.42);
    cairo_close_path(cr);
    fillLinear(cr, cx, 0.3, cx + side * 0.2, 0.42, lighter(ribbon, 0.25), darker(ribbon, 0.1));
  }
  ellipse(cr, cx, 0.415, 0.035, 0.03);
  fillLit(cr, cx - 0.01, 0.405, 0.04, lighter(ribbon, 0.35), ribbon);
}

}  // namespace

uint64_t pictureSeed(const std::string& pictureId) {
  // Eighteen digits always fit in 64 bits, so stoull can't throw here. Leading zeros are lost, so
  // "007" and "7" give the same picture; longer digit strings are hashed like text.
  if (!pictureId.empty() && pictureId.size() <= 18 &&
      pictureId.find_first_not_of("0123456789") == std::string::npos)
    return std::stoull(pictureId);
  uint64_t h = 1469598103934665603ull;
  // The cast keeps bytes above 127 from being sign-extended, so the number doesn't depend on
  // whether char is signed.
  for (char c : pictureId) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

std::string portraitPng(uint64_t id, int size) {
  return pngOf(size, size, [id](cairo_t* cr, double) { drawPortrait(cr, id); });
}

Scene sceneOf(uint64_t id) {
  // Relies on the enum having four values numbered from 0; a new scene needs a new divisor, which
  // would change the scene of existing ids.
  return static_cast<Scene>(id % 4);
}

// Remainders come in turn, so this takes at most three steps: from 5, the gift (3) is found at 7.
uint64_t firstIdOf(Scene scene, uint64_t from) {
  while (sceneOf(from) != scene) ++from;
  return from;
}

std::string scenePng(uint64_t id, int width, int height) {
  return pngOf(width, height, [id](cairo_t* cr, double w) {
    Dice dice(id * 0x9E3779B97F4A7C15ull + 11);
    switch (sceneOf(id)) {
      case Scene::kLandscape:
        return drawLandscape(cr, w, dice);
      case Scene::kProductCard:
        return drawProductCard(cr, w, dice);
      case Scene::kTownAtDusk:
        return drawTownAtDusk(cr, w, dice);
      case Scene::kGift:
        return drawGift(cr, w, dice);
    }
    // sceneOf gives no value outside the cases, so this is only a fallback after the switch.
    return drawGift(cr, w, dice);
  });
}

}  // namespace agentsim
