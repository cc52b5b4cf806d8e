// The yardstick of the application's start-up: a bare Pango/Cairo program
// that draws the same kind of screen as the sign-in screen (a card with a
// title, two text fields, a tick box and a button, in the same face, at
// 320 x 568 points and scale 2) and writes it as a PNG, then ends.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>

namespace {

// Sizes are in points; at scale 2 the picture is 640 x 1136 pixels.
constexpr double kWidth = 320, kHeight = 568, kScale = 2;

// Adds a closed path and leaves painting to the caller. The corners run clockwise from the top
// right, and cairo_arc itself draws the straight side from the end of one corner to the start of
// the next. r should be at most half of w and of h.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, a current point left by earlier text would be joined to the first arc
  // by a stray line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, G_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, G_PI / 2, G_PI);
  cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

// Draws in the source colour the caller has set, with (x, y) as the layout's top left corner, not
// the baseline. The width both wraps the text and is the span it is centred in: the title, at x 20
// and 280 wide, centres on 160, the middle of the screen.
void text(cairo_t* cr, PangoContext* context, const char* utf8, double size, bool bold, double x,
          double y, double width, bool centred) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "WenQuanYi Micro Hei");
  // Pango counts in units of 1/PANGO_SCALE, and an absolute size is not affected by the font map's
  // resolution.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, utf8, -1);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_alignment(layout, centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  // The layout keeps its own copy of the description.
  pango_font_description_free(font);
  g_object_unref(layout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kScale, kScale);

  PangoFontMap* map = pango_cairo_font_map_new();
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
  PangoContext* context = pango_font_map_create_context(map);
  // The context holds its own reference to the map.
  g_object_unref(map);
  cairo_font_options_t* options = cairo_font_options_create();
  // Unhinted metrics leave glyph advances unrounded, so text is spaced in points without snapping
  // to whole pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Chinese characters can have different shapes by language; this asks for the simplified Chinese
  // ones where the font offers a choice.
  pango_context_set_language(context, pango_language_from_string("zh-cn"));

  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.94, 0.49, 0.08);
  roundedRect(cr, 20, 100, 280, 272, 8);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  text(cr, context, "苇澜人寿", 26, true, 20, 112, 280, true);
  cairo_set_source_rgb(cr, 0.96, 0.62, 0.31);
  cairo_rectangle(cr, 30, 170, 260, 44);
  cairo_rectangle(cr, 30, 226, 260, 44);
  // One fill paints both field boxes, gathered in the same path.
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  text(cr, context, "用户名", 15, false, 50, 182, 200, false);
  text(cr, context, "密码", 15, false, 50, 238, 200, false);
  cairo_set_line_width(cr, 1);
  // The half-point offset puts the 1-point line on whole pixels: the left side, centred on 60.5,
  // covers points 60 to 61, which are pixels 120 to 122.
  cairo_rectangle(cr, 60.5, 290.5, 6, 6);
  cairo_stroke(cr);
  text(cr, context, "记住密码", 13, false, 70, 286, 120, false);
  roundedRect(cr, 30, 322, 260, 44, 6);
  // The button is filled with the white set before the field labels; its own label then takes the
  // card's orange.
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.94, 0.49, 0.08);
  text(cr, context, "登录", 15, false, 30, 334, 260, true);

  cairo_surface_flush(surface);
  const bool written = cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS;
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // Status 1 means the PNG could not be written, apart from 2 for wrong usage.
  return written ? 0 : 1;
}
