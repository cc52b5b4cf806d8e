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
// gradient written as a picture's address (or, for one not drawn here, its
// first colour); empty when its gradient does not read (a linear one, or
// another without a colour that reads: the declaration is dropped, as a
// browser drops it); none when it holds no gradient.
std::optional<std::string> declarationWithoutGradients(std::string_view property,
                                                       std::string_view value);

// The address the gradient stands as, and the gradient at an address (none
// when it is no gradient's).
std::string gradientAddress(const PageGradient& gradient);
std::optional<PageGradient> gradientAt(std::string_view address);

// Whether every colour function (rgb(), rgba(), hsl(), hsla()) in a
// declaration's value reads as a colour: one that does not ("rgba(1e309,
// NaN, -inf, 2)") makes the whole declaration unreadable.
bool colorsReadable(std::string_view value);

// A CSS colour: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), hsl(),
// hsla(), "transparent" and the common names; none for what is not one of
// those.
std::optional<Color> cssColor(std::string_view text);

}  // namespace platform::ui
