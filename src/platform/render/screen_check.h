#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/view.h"

namespace platform::render {

// What a person cannot read or use on the screen shown.
enum class ScreenFault {
  LowContrast,     // text whose glyphs stand less than 3:1 from what lies behind them
  TextCut,         // text cut short by its frame or an ancestor's bounds, or ellipsized
  TextCovered,     // text partly drawn over by another view
  TextOverlap,     // two texts drawn over each other
  ControlHidden,   // a tappable control whose visible part another view takes the touches of
  SmallTouchArea,  // a bar item that takes touches over less than 44 x 44 points
};

std::string_view faultName(ScreenFault fault);

struct ScreenFinding {
  ScreenFault fault = ScreenFault::LowContrast;
  std::string screen;  // the class of the screen the view belongs to
  std::string view;    // the view: its outlet name, else its text, else its class
  std::string detail;  // what was measured
  ui::ViewPtr subject;
  ui::ViewPtr other;  // the other text, or what lies over the control
};

// "LowContrast MyScreen "苇澜人寿": 1.2:1 against what lies behind"
std::string describe(const ScreenFinding& finding);

// A finding a screen's own design asks for: the screen's class, the view as a
// finding names it, the fault and why it is right there.
struct AllowedFinding {
  std::string_view screen;
  std::string_view view;
  ScreenFault fault;
  std::string_view reason;
};

bool isAllowed(const ScreenFinding& finding, std::span<const AllowedFinding> allowed);

// A text colour of the design's palette that is meant on the backgrounds the
// design puts it on although they stand less than 3:1 apart (a grey caption
// on white, white on the accent orange): text in it is reported only below
// atLeast, where it no longer reads at all.
struct AllowedColour {
  ui::Color text;
  double atLeast;
  std::string_view reason;
};

struct ScreenAllowances {
  std::span<const AllowedFinding> findings;
  std::span<const AllowedColour> colours;
};

// Looks at the screen as drawn (every visible window, laid out first) and
// finds: texts (labels, button titles, field texts and placeholders) whose
// glyphs reach less than 3:1 contrast against what is drawn behind them
// (the screen drawn with and without the text, compared where it changes);
// texts cut short by their frame or an ancestor's bounds, or ellipsized, or
// partly covered by another view; two texts drawn over each other; tappable
// controls whose visible part another view of their window takes touches
// over; items of navigation bars that do not take touches over 44 x 44
// points around their middle. Findings allowed are left out. What the
// screen shows is not changed (a text's colour is cleared for one drawing
// and put back).
std::vector<ScreenFinding> checkScreen(std::span<const AllowedFinding> allowed = {});
std::vector<ScreenFinding> checkScreen(const ScreenAllowances& allowances);

// The contrast ratio of two colours (1 to 21), from their relative
// luminance; alpha is ignored.
double contrastRatio(const ui::Color& a, const ui::Color& b);

}  // namespace platform::render
