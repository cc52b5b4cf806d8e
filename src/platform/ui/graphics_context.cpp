/*
 * Draws shapes, images, text and transparency groups through one cairo context, in the coordinates
 * of its current transform. The shape methods start a fresh path, set the colour and then fill or
 * stroke, which uses the path up, so no path or colour carries over from an earlier call. Dashes
 * and line caps are instead put back after use, because the other stroking methods rely on the
 * defaults. Clips only ever narrow, so they belong between save() and restore(). Transparency
 * groups must be closed in the reverse order of their opening and nest properly with save() and
 * restore().
 */
#include "platform/ui/graphics_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/image.h"

namespace platform::ui {

void GraphicsContext::save() {
  cairo_save(cr_);
}
void GraphicsContext::restore() {
  cairo_restore(cr_);
}
void GraphicsContext::translate(double dx, double dy) {
  cairo_translate(cr_, dx, dy);
}
void GraphicsContext::scale(double sx, double sy) {
  cairo_scale(cr_, sx, sy);
}
void GraphicsContext::rotate(double angle) {
  cairo_rotate(cr_, angle);
}

void GraphicsContext::concat(const Transform& t) {
  cairo_matrix_t m;
  // Cairo takes the x column, the y column and then the translation, which is the order of the
  // fields here. The new matrix applies before the current one, so later drawing passes through t
  // first.
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_, &m);
}

void GraphicsContext::setColor(const Color& c) {
  cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha);
}

void GraphicsContext::roundedRectPath(const Rect& r, double radius) {
  // The radius is held to half the shorter side, or the corner arcs would overlap: a 100 by 20
  // rectangle asked for radius 50 gets 10 and has fully round ends.
  radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
  cairo_new_path(cr_);
  if (radius <= 0) {
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    return;
  }
  const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  // The arcs run clockwise from the top right corner. Cairo joins each arc to the end of the last
  // one with a straight line, which gives the sides, and closing the path gives the top edge.
  cairo_arc(cr_, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr_, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
  cairo_arc(cr_, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr_, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void GraphicsContext::clip(const Rect& rect) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
  // Intersects with the clip already in force; only restoring an earlier state widens it again.
  cairo_clip(cr_);
}

void GraphicsContext::clipRounded(const Rect& rect, double radius) {
  roundedRectPath(rect, radius);
  cairo_clip(cr_);
}

void GraphicsContext::fillRect(const Rect& rect, const Color& color) {
  fillRoundedRect(rect, 0, color);
}

void GraphicsContext::fillRoundedRect(const Rect& rect, double radius, const Color& color) {
  if (color.isClear() || rect.isEmpty()) return;
  roundedRectPath(rect, radius);
  setColor(color);
  cairo_fill(cr_);
}

void GraphicsContext::fillEllipse(const Rect& rect, const Color& color) {
  if (color.isClear() || rect.isEmpty()) return;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_translate(cr_, rect.midX(), rect.midY());
  cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
  // A unit circle under a scaled matrix becomes the ellipse. Path points are transformed as they
  // are added and the path is not part of the saved state, so it survives the restore below and is
  // filled under the caller's matrix.
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr_);
  setColor(color);
  cairo_fill(cr_);
}

void GraphicsContext::strokeRect(const Rect& rect, const Color& color, double width) {
  strokeRoundedRect(rect, 0, color, width);
}

void GraphicsContext::strokeRoundedRect(const Rect& rect, double radius, const Color& color,
                                        double width) {
  // Unlike the fills, this does not turn away an empty rectangle: one without height still shows
  // as a line. The stroke is centred on the edge, so a width of 2 reaches 1 beyond the rectangle.
  if (color.isClear() || width <= 0) return;
  roundedRectPath(rect, radius);
  setColor(color);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void GraphicsContext::strokeLine(Point from, Point to, const Color& color, double width) {
  strokePolyline({from, to}, color, width);
}

void GraphicsContext::strokePolyline(const std::vector<Point>& points, const Color& color,
                                     double width) {
  if (points.size() < 2 || color.isClear() || width <= 0) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  setColor(color);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void GraphicsContext::strokeDashedLine(Point from, Point to, const Color& color, double width,
                                       const std::vector<double>& dashes, double phase) {
  if (color.isClear() || width <= 0) return;
  // strokeLine() leaves the dash pattern alone, so it picks up the one set here. An empty list
  // means a solid line.
  cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), phase);
  strokeLine(from, to, color, width);
  cairo_set_dash(cr_, nullptr, 0, 0);
}

void GraphicsContext::strokeArc(Point center, double radius, double startAngle, double endAngle,
                                const Color& color, double width, bool roundCaps) {
  if (color.isClear() || width <= 0 || radius <= 0) return;
  cairo_new_path(cr_);
  // Angles are in radians and the arc runs towards growing ones, clockwise with y downwards: from
  // -M_PI / 2 to 0 is the top right quarter. Cairo raises an end angle below the start by full
  // turns.
  cairo_arc(cr_, center.x, center.y, radius, startAngle, endAngle);
  setColor(color);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr_);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

namespace {

// Draws the source rectangle src (in points of the image) into dst.
void drawPart(cairo_t* cr, const Image& image, const Rect& src, const Rect& dst, double alpha) {
  if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
  const double s = image.scale();
  // The whole picture is drawn from its own pixels: a part of it would be
  // copied whole for each drawing (megabytes for a large one).
  const bool whole = src.x() == 0 && src.y() == 0 && src.width() * s == image.pixelWidth() &&
                     src.height() * s == image.pixelHeight();
  // Both branches yield a reference that this function owns, so the single destroy at the end fits
  // either. The source is given in points and the surface in pixels, hence the factor s.
  cairo_surface_t* part =
      whole ? cairo_surface_reference(image.surface())
            : cairo_surface_create_for_rectangle(image.surface(), src.x() * s, src.y() * s,
                                                 src.width() * s, src.height() * s);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, dst.x(), dst.y(), dst.width(), dst.height());
  cairo_clip(cr);
  cairo_translate(cr, dst.x(), dst.y());
  // Maps source pixels to the destination: 20 points at scale 2 are 40 pixels, so filling a width
  // of 100 takes a factor of 2.5.
  cairo_scale(cr, dst.width() / (src.width() * s), dst.height() / (src.height() * s));
  cairo_set_source_surface(cr, part, 0, 0);
  // Padding repeats the border pixels, so that smoothing at the edges does not blend in
  // transparency. The paint would then cover everything around, and the clip above confines it to
  // dst.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_surface_destroy(part);
}

}  // namespace

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double alpha) {
  if (rect.isEmpty() || alpha <= 0) return;
  const Size size = image.size();
  if (!image.isStretchable()) {
    drawPart(cr_, image, {0, 0, size.width, size.height}, rect, alpha);
    return;
  }
  // Nine parts: the caps keep their size (shrunk in proportion when the
  // rectangle is smaller than both caps together), the middle stretches.
  const EdgeInsets c = image.capInsets();
  // Caps of 10 and 30 in a room of 20 have a total of 40 and become 5 and 15, leaving no middle.
  auto fit = [](double a, double b, double room) {
    const double total = a + b;
    if (total <= room || total <= 0) return std::pair{a, b};
    return std::pair{a * room / total, b * room / total};
  };
  const auto [dl, dr] = fit(c.left, c.right, rect.width());
  const auto [dt, db] = fit(c.top, c.bottom, rect.height());
  // The source is cut at the full cap sizes even when the drawn caps were shrunk, so a cap is
  // scaled down and not cropped.
  const double sx[4] = {0, c.left, size.width - c.right, size.width};
  const double sy[4] = {0, c.top, size.height - c.bottom, size.height};
  // The parts meet on whole device pixels: two parts that shared a pixel
  // would each cover it only partly and leave a lighter seam across the
  // picture.
  const auto snapX = [&](double x) {
    double dx = x, dy = 0;
    cairo_user_to_device(cr_, &dx, &dy);
    dx = std::round(dx);
    cairo_device_to_user(cr_, &dx, &dy);
    return std::clamp(dx, rect.minX(), rect.maxX());
  };
  const auto snapY = [&](double y) {
    double dx = 0, dy = y;
    cairo_user_to_device(cr_, &dx, &dy);
    dy = std::round(dy);
    cairo_device_to_user(cr_, &dx, &dy);
    return std::clamp(dy, rect.minY(), rect.maxY());
  };
  // Only the inner cuts are snapped; the outer edges stay where the caller put them.
  const double dx[4] = {rect.minX(), snapX(rect.minX() + dl), snapX(rect.maxX() - dr), rect.maxX()};
  const double dy[4] = {rect.minY(), snapY(rect.minY() + dt), snapY(rect.maxY() - db), rect.maxY()};
  // Parts without width or height are skipped by drawPart(), so an image with only left and right
  // caps draws three of the nine.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      drawPart(cr_, image, {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
               {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, alpha);
}

void GraphicsContext::drawText(std::string_view text, const Rect& rect, const TextStyle& style) {
  if (text.empty() || rect.width() <= 0 || rect.height() <= 0) return;
  TextLayout layout(text, style.font, rect.width(), style.lines, style.lineBreakMode,
                    style.alignment);
  cairo_save(cr_);
  // The clip also cuts off whatever part of the shadow falls outside rect.
  clip(rect);
  // The shadow goes first so that the text lies on top of it.
  if (style.shadowColor && !style.shadowColor->isClear())
    layout.draw(cr_, {rect.x() + style.shadowOffset.width, rect.y() + style.shadowOffset.height},
                *style.shadowColor);
  layout.draw(cr_, rect.origin, style.color);
  cairo_restore(cr_);
}

namespace {
// A running total for all contexts of the thread. Nothing here resets it, so a measurement is the
// difference of two readings.
thread_local uint64_t groupPixels = 0;

void countGroup(cairo_t* cr) {
  cairo_surface_t* group = cairo_get_group_target(cr);
  // The width and height calls below give pixel sizes for image surfaces only, so groups of other
  // kinds are not counted.
  if (group && cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE)
    groupPixels += static_cast<uint64_t>(cairo_image_surface_get_width(group)) *
                   static_cast<uint64_t>(cairo_image_surface_get_height(group));
}
}  // namespace

uint64_t GraphicsContext::transparencyGroupPixels() {
  return groupPixels;
}

void GraphicsContext::beginTransparencyGroup() {
  cairo_push_group(cr_);
  countGroup(cr_);
  // Records that no state was saved for this group, so endTransparencyGroup() must not restore
  // one.
  clippedGroups_.push_back(false);
}

void GraphicsContext::beginTransparencyGroup(const Rect& area) {
  // A group is as large as the clip: one that covers the screen costs a
  // screen-sized picture to fill and composite. Clipped to whole device
  // pixels, the pixels of the area are composited exactly as before.
  const double xs[2] = {area.minX(), area.maxX()};
  const double ys[2] = {area.minY(), area.maxY()};
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  // All four corners are mapped, because under a rotation any of them can be the outermost.
  for (double x : xs) {
    for (double y : ys) {
      double dx = x, dy = y;
      cairo_user_to_device(cr_, &dx, &dy);
      left = std::min(left, dx);
      right = std::max(right, dx);
      top = std::min(top, dy);
      bottom = std::max(bottom, dy);
    }
  }
  // This save stays open until endTransparencyGroup() restores it, which also removes the clip.
  cairo_save(cr_);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr_, &matrix);
  // The rectangle is already in device pixels, so it is added without a transform: edges at 10.4
  // and 20.2 become 10 and 21. The caller's matrix is put back before the group starts, so drawing
  // inside it keeps the usual coordinates.
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
                  std::ceil(bottom) - std::floor(top));
  cairo_clip(cr_);
  cairo_set_matrix(cr_, &matrix);
  cairo_push_group(cr_);
  countGroup(cr_);
  clippedGroups_.push_back(true);
}

void GraphicsContext::endTransparencyGroup(double alpha) {
  // The group is painted as one picture, so alpha applies once and overlapping shapes inside do
  // not show through each other.
  cairo_pop_group_to_source(cr_);
  cairo_paint_with_alpha(cr_, alpha);
  const bool clipped = !clippedGroups_.empty() && clippedGroups_.back();
  if (!clippedGroups_.empty()) clippedGroups_.pop_back();
  // The restore comes after the pop and the paint: the save was made before the push, and the
  // paint still needs the clip.
  if (clipped) cairo_restore(cr_);
}

}  // namespace platform::ui
