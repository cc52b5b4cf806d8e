#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

class GraphicsContext;

// A page's linear gradient (CSS linear-gradient() and
// repeating-linear-gradient(), with the older prefixed forms), which
// litehtml cannot read: where a page's style gives one as a background,
// the style is written with the gradient as a picture of its own address
// (gradientAddress), which the page's drawing fills as a gradient. A
// gradient that cannot be drawn (radial, conic, a colour not known here)
// leaves its first colour as the background's.
struct PageGradient {
  // How far along the gradient line a colour stands: a fraction of the
  // line, a number of pixels, or (none) spread between its neighbours.
  struct Stop {
    Color color;
    enum class At { Auto, Fraction, Pixels } at = At::Auto;
    double position = 0;
  };
  // The direction the colours run: clockwise from upwards in degrees, or
  // towards a corner (whose angle depends on the box).
  enum class Corner { None, TopLeft, TopRight, BottomLeft, BottomRight };
  double degrees = 180;
  Corner corner = Corner::None;
  bool repeating = false;
  std::vector<Stop> stops;  // at least one

  // The gradient over `box` (its positioning area), clipped to `clip`.
  void fill(GraphicsContext& context, const Rect& box, const Rect& clip) const;
};

// The declaration (property in lower case, value as written) with its
// gradient written as a picture's address (or its first colour); none
// when it holds no gradient.
std::optional<std::string> declarationWithoutGradients(std::string_view property,
                                                       std::string_view value);

// The address the gradient stands as, and the gradient at an address (none
// when it is no gradient's).
std::string gradientAddress(const PageGradient& gradient);
std::optional<PageGradient> gradientAt(std::string_view address);

// A CSS colour: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), hsl(),
// hsla(), "transparent" and the common names; none for what is not one of
// those.
std::optional<Color> cssColor(std::string_view text);

}  // namespace platform::ui
