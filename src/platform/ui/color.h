#pragma once

#include <iosfwd>
#include <string>

namespace platform::ui {

// A colour with red, green, blue and alpha from 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;

  // Components from 0 to 255, alpha from 0 to 1.
  static Color rgb(int r, int g, int b, double a = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
  }
  static Color withWhite(double w, double a = 1.0) { return {w, w, w, a}; }

  // The platform's named colours.
  static Color clearColor() { return {0, 0, 0, 0}; }
  static Color blackColor() { return {0, 0, 0, 1}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
  static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color greenColor() { return {0, 1, 0, 1}; }
  static Color blueColor() { return {0, 0, 1, 1}; }
  static Color yellowColor() { return {1, 1, 0, 1}; }
  static Color orangeColor() { return {1, 0.5, 0, 1}; }

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool isClear() const { return alpha <= 0; }
  // "#rrggbbaa", for dumps and test messages.
  std::string hex() const;

  bool operator==(const Color&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Color& color);

}  // namespace platform::ui
