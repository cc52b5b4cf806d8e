#pragma once

// A line drawn through a text: a divider, a border or a stroke that runs
// across the text's glyphs (or between its wrapped lines), found in the
// screen drawn without the text.
#include <optional>

#include "platform/render/check_pixels.h"
#include "platform/ui/geometry.h"

namespace platform::render {

struct LineThrough {
  bool across = true;  // a line across the text; else one down through it
  int at = 0;          // its first row (or column), in the pixels' coordinates
  int thickness = 0;   // in pixels
};

// behind: the screen without the text; ink: the box of the text's glyphs
// in the same pixels. A line counts when it runs through the middle of the
// box (not along its edge), over most of its length, no thicker than
// maxThickness pixels.
std::optional<LineThrough> lineThroughText(const Pixels& behind, const ui::Rect& ink,
                                           int maxThickness);

}  // namespace platform::render
