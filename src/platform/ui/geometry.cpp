/*
 * Does the heavier rectangle and affine-transform arithmetic and writes the values as text.
 * Containment, intersection, union and rounding work on min and max edges, so a rectangle with a
 * negative width still takes part with its real extent, except where isEmpty() is asked, which
 * counts it as empty. Each function returns a new value and leaves its operands alone.
 */
#include "platform/ui/geometry.h"

#include <cstdio>
#include <ostream>

namespace platform::ui {

bool Rect::contains(const Rect& r) const {
  // The max edges are inclusive here, unlike in the point test: a rectangle contains itself but
  // not its own bottom right corner.
  return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
  return !intersection(r).isEmpty();
}

Rect Rect::intersection(const Rect& r) const {
  const double x0 = std::max(minX(), r.minX());
  const double y0 = std::max(minY(), r.minY());
  const double x1 = std::min(maxX(), r.maxX());
  const double y1 = std::min(maxY(), r.maxY());
  // Rectangles that merely touch share nothing: spans 0 to 10 and 10 to 20 give x0 = x1 = 10, so
  // intersects() is false for them.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
  // An empty side is left out, or a default rectangle would stretch the union to the origin.
  if (isEmpty()) return r;
  if (r.isEmpty()) return *this;
  const double x0 = std::min(minX(), r.minX());
  const double y0 = std::min(minY(), r.minY());
  return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
}

Rect Rect::integral() const {
  const double x0 = std::floor(minX());
  const double y0 = std::floor(minY());
  // The size comes from the rounded edges: x 0.6 with width 1 ends at 1.6, so the result runs from
  // 0 to 2.
  return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

Rect insetRect(const Rect& rect, const EdgeInsets& insets) {
  return {rect.x() + insets.left, rect.y() + insets.top, rect.width() - insets.left - insets.right,
          rect.height() - insets.top - insets.bottom};
}

Transform Transform::rotation(double angle) {
  const double cs = std::cos(angle);
  const double sn = std::sin(angle);
  return {cs, sn, -sn, cs, 0, 0};
}

Transform Transform::concat(const Transform& o) const {
  // The translation passes through o's linear part before o's own is added: moving by 5, then
  // scaling by 2, gives tx = 10.
  return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
          c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

Transform Transform::inverted() const {
  const double det = a * d - b * c;
  // The limit is absolute: a uniform scale of 1e-7 has determinant 1e-14 and counts as not
  // invertible.
  if (std::abs(det) < 1e-12) return {};
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect Transform::apply(const Rect& r) const {
  // Rotation can make any corner the outermost one, so all four are mapped.
  const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string toString(Point p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
  return buf;
}

std::string toString(Size s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g x %g", s.width, s.height);
  return buf;
}

std::string toString(const Rect& r) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", r.x(), r.y(), r.width(), r.height());
  return buf;
}

std::ostream& operator<<(std::ostream& out, Point p) {
  return out << toString(p);
}
std::ostream& operator<<(std::ostream& out, Size s) {
  return out << toString(s);
}
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << toString(r);
}
std::ostream& operator<<(std::ostream& out, const EdgeInsets& e) {
  return out << "{top " << e.top << ", left " << e.left << ", bottom " << e.bottom << ", right "
             << e.right << "}";
}

}  // namespace platform::ui
