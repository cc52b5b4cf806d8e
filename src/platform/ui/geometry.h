#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>
#include <string>

namespace platform::ui {

// Points, sizes and rectangles in points (not pixels), y growing downwards.

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
  Rect(Point o, Size s) : origin(o), size(s) {}

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return std::min(origin.x, origin.x + size.width); }
  double minY() const { return std::min(origin.y, origin.y + size.height); }
  double maxX() const { return std::max(origin.x, origin.x + size.width); }
  double maxY() const { return std::max(origin.y, origin.y + size.height); }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }

  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Inside means min <= p < max, as the platform counts it.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  bool contains(const Rect& r) const;
  bool intersects(const Rect& r) const;
  // The common part; an empty rectangle at the origin when there is none.
  Rect intersection(const Rect& r) const;
  Rect unionWith(const Rect& r) const;
  Rect offsetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
  }
  Rect insetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
  }
  // Whole points outwards, as drawing needs.
  Rect integral() const;

  bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

// The rectangle less the insets (negative insets grow it).
Rect insetRect(const Rect& rect, const EdgeInsets& insets);

// An affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform identity() { return {}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  // Radians, clockwise on screen (y grows downwards).
  static Transform rotation(double angle);

  bool isIdentity() const { return *this == Transform{}; }
  // This transform followed by other.
  Transform concat(const Transform& other) const;
  Transform scaledBy(double sx, double sy) const { return scale(sx, sy).concat(*this); }
  Transform rotatedBy(double angle) const { return rotation(angle).concat(*this); }
  Transform translatedBy(double dx, double dy) const { return translation(dx, dy).concat(*this); }
  // The inverse; the identity when the transform cannot be inverted.
  Transform inverted() const;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const;

  bool operator==(const Transform&) const = default;
};

std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);

// Written as toString writes them (test failures and logs print them so).
std::ostream& operator<<(std::ostream& out, Point p);
std::ostream& operator<<(std::ostream& out, Size s);
std::ostream& operator<<(std::ostream& out, const Rect& r);
std::ostream& operator<<(std::ostream& out, const EdgeInsets& e);

}  // namespace platform::ui
