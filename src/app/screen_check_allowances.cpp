#include "app/screen_check_allowances.h"

#include <array>

namespace {

using platform::render::AllowedColour;
using platform::render::AllowedFinding;
using platform::render::ScreenFault;
using platform::ui::Color;

// Where the table of every registered screen meets each allowance.
constexpr const char* kFirstAnswer = "first answer";

constexpr std::array<AllowedFinding, 3> kAllowances = {{
    {"MessAgeViewController", "contentLabel", ScreenFault::TextCut,
     "the list shows a message in two lines at most; its detail shows all of it", kFirstAnswer},
    {"ProductListViewController", "sloganLabel", ScreenFault::TextCut,
     "a slogan longer than ten lines is measured and shown in ten", kFirstAnswer},
    {"MyToolViewController", "buyBtn", ScreenFault::UnderKeyboard,
     "the tool opens with the keyboard up for the dividend amount and its buy bar at the foot; "
     "the bar is reached once the keyboard goes (a tap beside the fields), the trial's own "
     "button stays above the keys",
     kFirstAnswer},
}};

// The one light colour kept on purpose: the premium trial's product list
// prints its codes and names in the design's pale grey (#b6b6b6, 2.0:1 on
// white), a list read as a reminder of what was chosen, never the only word
// of a choice. Every other text and control stands 3:1 from its ground.
const Color kWhite = Color::whiteColor();
const std::array<Color, 1> kOnWhite = {kWhite};
const std::array<AllowedColour, 1> kColours = {{
    {Color::rgb(0xb6, 0xb6, 0xb6), kOnWhite, 1.8,
     "the premium trial's product codes and names in the design's pale grey",
     "product group opened"},
}};

}  // namespace

std::span<const AllowedFinding> screenCheckAllowances() {
  return kAllowances;
}

std::span<const AllowedColour> screenCheckColours() {
  return kColours;
}

platform::render::ScreenAllowances screenCheckAllowed() {
  return {screenCheckAllowances(), screenCheckColours()};
}
