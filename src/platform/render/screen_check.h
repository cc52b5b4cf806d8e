#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/view.h"

namespace platform::render {

// What a person cannot read or use on the screen shown.
enum class ScreenFault {
  LowContrast,         // text whose glyphs stand less than 3:1 from what lies behind them
  TextCut,             // text cut short by its frame or an ancestor's bounds, or ellipsized
  TextCovered,         // text partly drawn over by another view
  TextOverlap,         // two texts drawn over each other, or a text printed across a row of a list
  ControlHidden,       // a tappable control whose visible part another view takes the touches of
  SmallTouchArea,      // a bar item that takes touches over less than 44 x 44 points
  FaintPicture,        // a picture of a control, or a mark drawn in it, standing less than 3:1
  SmallText,           // text drawn smaller than 9 points
  LineThroughText,     // a line (a divider, a border) running through a text
  PictureOverText,     // a picture drawn over a text
  UnderKeyboard,       // while a field is edited, text or a control the keyboard lies over, or
                       // a control its list ends above the keys and cuts off
  EmptyLayer,          // a see-through layer over the whole screen (a dimming left behind) that
                       // holds nothing to read or use: the screen shows through and takes no touch
  SilentFailure,       // a screen in front whose answer failed (ViewController::failedAnswer)
                       // that does not show why, or offers no way to ask again where it says so:
                       // a blank screen, bare captions or a no-data word alone after a failure
  FailureOverControl,  // a control the failure state of its screen lies over: a tab strip, a
                       // search field or a pop-up that should stay in sight and in use
  BlankScreen,         // a screen in front that shows no text, picture or control at all: the
                       // blank screen a failure leaves where the screen does not know of it
  FalseEmpty,          // a word or picture that says there is nothing (a view marked
                       // kAccessibilityTraitEmptyState) shown under the wait for the answer,
                       // over a text of its screen or beside rows of its list
};

std::string_view faultName(ScreenFault fault);

struct AllowedFinding;
struct AllowedColour;

struct ScreenFinding {
  ScreenFault fault = ScreenFault::LowContrast;
  std::string screen;  // the class of the screen the view belongs to
  std::string view;    // the view: its outlet name, else its text, else its class
  std::string detail;  // what was measured
  ui::ViewPtr subject;
  ui::ViewPtr other;  // the other text, or what lies over the control
  // What let the finding pass, when something did (checkScreenFully only):
  // an allowance of the finding, or a colour allowance and the ground it
  // names that the colour stood on.
  const AllowedFinding* allowedBy = nullptr;
  const AllowedColour* colourAllowedBy = nullptr;
  const ui::Color* colourAllowedOn = nullptr;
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
  // Where the finding is met, as the caller names the state of the screen
  // (its tests hold each allowance to being met there).
  std::string_view seenIn = {};
};

bool isAllowed(const ScreenFinding& finding, std::span<const AllowedFinding> allowed);
const AllowedFinding* allowanceOf(const ScreenFinding& finding,
                                  std::span<const AllowedFinding> allowed);

// A colour of the design's palette that is meant on the backgrounds the
// design puts it on although the two stand less than 3:1 apart (a grey
// caption on white, white on the accent orange): text in it, or a mark of a
// picture in it, on one of those backgrounds is reported only below
// atLeast, where it no longer reads at all. On any other background the
// 3:1 floor holds.
struct AllowedColour {
  ui::Color colour;
  std::span<const ui::Color> on;
  double atLeast;
  std::string_view reason;
  std::string_view seenIn = {};  // as AllowedFinding's
};

struct ScreenAllowances {
  std::span<const AllowedFinding> findings;
  std::span<const AllowedColour> colours;
};

// Looks at the front layer of the screen as drawn (every visible window,
// laid out first): the front-most pop-up layer (a view that says it is
// modal, or one that covers the whole screen and fills it, as an alert's
// dimming or a screen laid over another) and what is drawn in front of it;
// what lies behind that layer is out of use and not looked at. It finds:
// texts (labels, button titles, field and text view texts, placeholders)
// whose glyphs reach less than 3:1 contrast against what is drawn behind
// them (the screen drawn with and without the text, compared where it
// changes), drawn smaller than 9 points, cut short by their frame or an
// ancestor's bounds, or ellipsized, partly covered by another view, printed
// over other text or across a row of their list, crossed by a line;
// pictures drawn over text; pictures of controls (a button's picture, a
// picture under a control) whose marks stand less than 3:1 from their
// ground; tappable controls whose visible part another view of their window
// takes touches over (a clear layer over the whole screen, or another
// window lying over them, among them); a see-through front layer (a
// dimming) with nothing in front of it to read or use, left over the
// screen once its pop-up has gone; a screen in front whose answer failed
// (ViewController::failedAnswer) that does not show the reason, or does not
// show the word of its retry on something that takes the tap there, or
// whose failure state lies over a strip of controls along the screen's
// edges, a tab strip anywhere (kAccessibilityTraitTabBar) or a pop-up (what
// it lies over otherwise is what failed, and out of use); a screen in front
// that shows no text, picture or control at all; an empty state shown
// under a wait, over a text of its screen or beside rows of its list;
// while the keyboard shows, texts and controls it lies over that cannot be
// scrolled out from under it, and, while the last field of a list is
// edited, a control that list, ending at the keys, cuts off where they
// lie; items of navigation bars that do not take
// touches over 44 x 44 points around their middle. Findings allowed are
// left out. What the screen shows is not changed (a colour cleared or a
// view hidden for one drawing is put back).
std::vector<ScreenFinding> checkScreen(std::span<const AllowedFinding> allowed = {});
std::vector<ScreenFinding> checkScreen(const ScreenAllowances& allowances);
// The same, with the findings the allowances let pass, each naming what let
// it pass.
std::vector<ScreenFinding> checkScreenFully(const ScreenAllowances& allowances);

// The contrast ratio of two colours (1 to 21), from their relative
// luminance; alpha is ignored.
double contrastRatio(const ui::Color& a, const ui::Color& b);

}  // namespace platform::render
