#include "app/screen_check_allowances.h"

#include <array>

namespace {

using platform::render::AllowedFinding;
using platform::render::ScreenFault;

using platform::render::AllowedColour;
using platform::ui::Color;

constexpr std::array<AllowedFinding, 3> kAllowances = {{
    {"MyCustomController", "\"上拉刷新...\"", ScreenFault::TextCut,
     "the pull-up footer lies below the last row and shows while the list is pulled up"},
    {"MessAgeViewController", "contentLabel", ScreenFault::TextCut,
     "the list shows a message in two lines at most; its detail shows all of it"},
    {"ProductListViewController", "sloganLabel", ScreenFault::TextCut,
     "a slogan longer than ten lines is measured and shown in ten"},
}};

// Captions, values and placeholders in the design's greys and oranges on
// white, and white titles on its orange buttons, stand 1.9 to 2.8:1 apart;
// below 1.8:1 a text no longer reads and is reported whatever its colour.
constexpr double kPaletteFloor = 1.8;
const std::array<AllowedColour, 14> kColours = {{
    {Color::rgb(0x9a, 0x9f, 0x92), kPaletteFloor, "grey captions and values"},
    {Color::rgb(0x9f, 0xa4, 0x97), kPaletteFloor, "grey dates of the video list"},
    {Color::rgb(0x99, 0x99, 0x99), kPaletteFloor, "grey hints of the inquiry forms"},
    {Color::rgb(0xaa, 0xaa, 0xaa), kPaletteFloor, "grey states of the application list"},
    {Color::rgb(0xb3, 0xb3, 0xb3), kPaletteFloor, "the placeholders' grey"},
    {Color::rgb(0xfc, 0x83, 0x20), kPaletteFloor, "orange titles and figures"},
    {Color::rgb(0xf3, 0x7c, 0x12), kPaletteFloor, "the accent orange"},
    {Color::rgb(0xf1, 0x7b, 0x12), kPaletteFloor, "the benefit tool's orange"},
    {Color::rgb(0xdf, 0x22, 0x22), kPaletteFloor, "red premium figures"},
    {Color::rgb(0x8f, 0xc4, 0x38), kPaletteFloor, "the payment's green success"},
    {Color::rgb(0x79, 0xc3, 0x52), kPaletteFloor,
     "the green of entered values, policy numbers and times"},
    {Color::whiteColor(), kPaletteFloor, "white titles on orange buttons, strips and badges"},
    // Two colours the design fixes although they stand lower still.
    {Color::rgb(0xcb, 0xcb, 0xcb), 1.5,
     "the pre-collection form's grey of entries, placeholders and values (1.6:1 on white)"},
    {Color::rgb(0x66, 0xcc, 0x66), 1.6,
     "the team figures' green caption of the internet channel (1.8:1 on its header)"},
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
