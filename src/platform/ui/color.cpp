/*
 * Writes a colour as hex text, clamping each component to 0 to 1 and rounding it to a byte: 0.5
 * gives 127.5, rounds to 128 and prints as 80.
 */
#include "platform/ui/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace platform::ui {

std::string Color::hex() const {
  auto byte = [](double v) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(red), byte(green), byte(blue),
                byte(alpha));
  return buf;
}

std::ostream& operator<<(std::ostream& out, const Color& color) {
  return out << color.hex();
}

}  // namespace platform::ui
