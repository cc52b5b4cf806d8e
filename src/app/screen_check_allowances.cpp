#include "app/screen_check_allowances.h"

#include <array>

namespace {

using platform::render::AllowedColour;
using platform::render::AllowedFinding;
using platform::render::ScreenFault;
using platform::ui::Color;

// Where the table of every registered screen meets each allowance.
constexpr const char* kFirstAnswer = "first answer";
constexpr const char* kEmptyAnswer = "empty answer";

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

// The grounds the design puts its light colours on.
const Color kWhite = Color::whiteColor();
const Color kScreenGrey = Color::rgb(0xf2, 0xf2, 0xf2);    // the screens' background
const Color kBar = Color::rgb(0xf8, 0xf8, 0xf8);           // the navigation bar
const Color kBanner = Color::rgb(0xff, 0xf5, 0xe4);        // the light orange banners and headers
const Color kTip = Color::rgb(0xff, 0xf3, 0xe3);           // the benefit tool's tip
const Color kTableHead = Color::rgb(0xf7, 0xef, 0xe6);     // the payment detail's table head
const Color kPill = Color::rgb(0xe6, 0xe6, 0xe6);          // the application state's grey pill
const Color kPolicyPage = Color::rgb(0xfa, 0xf9, 0xf7);    // the policy and summary pages
const Color kTransferCard = Color::rgb(0xff, 0xf6, 0xec);  // the problem case's transfer card
const Color kOptionBar = Color::rgb(0xf7, 0xf5, 0xf2);     // an option bar's unchosen button
const Color kAccent = Color::rgb(0xf3, 0x7c, 0x12);
const Color kHighlight = Color::rgb(0xfc, 0x83, 0x20);
const Color kCardGreen = Color::rgb(0x92, 0xcd, 0x2b);  // the news menu's tiles
const Color kCardPink = Color::rgb(0xfe, 0x90, 0x90);

const std::array<Color, 1> kOnWhite = {kWhite};
const std::array<Color, 2> kOnWhiteAndScreen = {kWhite, kScreenGrey};
const std::array<Color, 5> kCaptionGrounds = {kWhite, kScreenGrey, kTransferCard, kTip, kOptionBar};
const std::array<Color, 1> kOnScreenGrey = {kScreenGrey};
const std::array<Color, 1> kOnPolicyPage = {kPolicyPage};
const std::array<Color, 7> kHighlightGrounds = {kWhite,     kScreenGrey, kBar,       kBanner,
                                                kTableHead, kPill,       kPolicyPage};
const std::array<Color, 3> kAccentGrounds = {kWhite, kBar, kTip};
const std::array<Color, 4> kWhiteGrounds = {kAccent, kHighlight, kCardGreen, kCardPink};

// Captions, values and placeholders in the design's greys and oranges on
// white and its light grounds, and white titles on its orange buttons and
// coloured tiles, stand 1.8 to 2.9:1 apart; below 1.8:1 a text no longer
// reads and is reported whatever its colour.
constexpr double kPaletteFloor = 1.8;
const std::array<AllowedColour, 14> kColours = {{
    {Color::rgb(0x9a, 0x9f, 0x92), kCaptionGrounds, kPaletteFloor,
     "grey captions and values on white, the screens' grey, the transfer card and the tip; grey "
     "arrows and stars of rows and option bars",
     kFirstAnswer},
    {Color::rgb(0x9a, 0x9f, 0x92), kOnPolicyPage, kPaletteFloor,
     "the empty-state caption on the summary page", kEmptyAnswer},
    {Color::rgb(0x9f, 0xa4, 0x97), kOnWhite, kPaletteFloor, "grey dates of the video list",
     kFirstAnswer},
    {Color::rgb(0x99, 0x99, 0x99), kOnWhiteAndScreen, kPaletteFloor,
     "grey hints of the inquiry forms and product lists", kFirstAnswer},
    {Color::rgb(0xaa, 0xaa, 0xaa), kOnWhite, kPaletteFloor, "grey states of the application list",
     kFirstAnswer},
    {Color::rgb(0xb3, 0xb3, 0xb3), kOnWhite, kPaletteFloor, "the placeholders' grey", kFirstAnswer},
    {kHighlight, kHighlightGrounds, kPaletteFloor,
     "orange titles and figures on white, the screens' grey, the bar, the banners, the table "
     "heads, the state pill and the policy page",
     kFirstAnswer},
    {kAccent, kAccentGrounds, kPaletteFloor,
     "the accent orange of texts, the bar's back arrow, buttons and search glass, and the tip",
     kFirstAnswer},
    {Color::rgb(0xf1, 0x7b, 0x12), kOnWhite, kPaletteFloor, "the benefit tool's orange",
     kFirstAnswer},
    {Color::rgb(0x8f, 0xc4, 0x38), kOnScreenGrey, kPaletteFloor,
     "the payment's green success on the screen's grey", kFirstAnswer},
    {Color::rgb(0x79, 0xc3, 0x52), kOnWhite, kPaletteFloor,
     "the green of entered values, policy numbers and times", kFirstAnswer},
    {kWhite, kWhiteGrounds, kPaletteFloor,
     "white titles on orange buttons, strips and badges, and the news menu's tile letters",
     kFirstAnswer},
    // Colours the design fixes although they stand lower still.
    {Color::rgb(0xcb, 0xcb, 0xcb), kOnWhite, 1.5,
     "the pre-collection form's grey of entries, placeholders and values (1.6:1 on white)",
     kFirstAnswer},
    {Color::rgb(0x66, 0xcc, 0x66), kOnScreenGrey, 1.6,
     "the team figures' green caption of the internet channel (1.8:1 on its header)", kFirstAnswer},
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
