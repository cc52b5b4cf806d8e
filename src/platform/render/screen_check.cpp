/*
 * Names and describes the findings of the screen check, matches them against allowances and starts
 * the check. Each entry point builds a new check::Checker, runs it once and returns its list; they
 * differ in the colour allowances passed and in whether allowed findings stay in the list.
 */
#include "platform/render/screen_check.h"

#include <algorithm>

#include "platform/render/check_pixels.h"
#include "platform/render/screen_checker.h"

namespace platform::render {

std::string_view faultName(ScreenFault fault) {
  switch (fault) {
    case ScreenFault::LowContrast:
      return "LowContrast";
    case ScreenFault::TextCut:
      return "TextCut";
    case ScreenFault::TextCovered:
      return "TextCovered";
    case ScreenFault::TextOverlap:
      return "TextOverlap";
    case ScreenFault::ControlHidden:
      return "ControlHidden";
    case ScreenFault::SmallTouchArea:
      return "SmallTouchArea";
    case ScreenFault::FaintPicture:
      return "FaintPicture";
    case ScreenFault::SmallText:
      return "SmallText";
    case ScreenFault::LineThroughText:
      return "LineThroughText";
    case ScreenFault::PictureOverText:
      return "PictureOverText";
    case ScreenFault::UnderKeyboard:
      return "UnderKeyboard";
    case ScreenFault::EmptyLayer:
      return "EmptyLayer";
    case ScreenFault::SilentFailure:
      return "SilentFailure";
    case ScreenFault::FailureOverControl:
      return "FailureOverControl";
    case ScreenFault::BlankScreen:
      return "BlankScreen";
    case ScreenFault::FalseEmpty:
      return "FalseEmpty";
  }
  // The switch has no default, so a compiler that warns of unhandled enumerators points out a
  // fault added without a name.
  return "?";
}

std::string describe(const ScreenFinding& finding) {
  return std::string(faultName(finding.fault)) + " " + finding.screen + " " + finding.view + ": " +
         finding.detail;
}

// Fault, screen and view must all be equal; there are no wildcards. The first match wins, and the
// pointer leads into the caller's array, so it is valid as long as that array.
const AllowedFinding* allowanceOf(const ScreenFinding& finding,
                                  std::span<const AllowedFinding> allowed) {
  const auto it = std::find_if(allowed.begin(), allowed.end(), [&](const AllowedFinding& a) {
    return a.fault == finding.fault && a.screen == finding.screen && a.view == finding.view;
  });
  return it != allowed.end() ? &*it : nullptr;
}

bool isAllowed(const ScreenFinding& finding, std::span<const AllowedFinding> allowed) {
  return allowanceOf(finding, allowed) != nullptr;
}

// The lighter colour goes on top, so the order of the arguments does not matter: white and black
// give 1.05 / 0.05 = 21, two equal colours give 1.
double contrastRatio(const ui::Color& a, const ui::Color& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<ScreenFinding> checkScreen(std::span<const AllowedFinding> allowed) {
  // With no colour allowances, the general contrast floor holds for all colours.
  return check::Checker(ScreenAllowances{allowed, {}}, false).run();
}

std::vector<ScreenFinding> checkScreen(const ScreenAllowances& allowances) {
  return check::Checker(allowances, false).run();
}

std::vector<ScreenFinding> checkScreenFully(const ScreenAllowances& allowances) {
  // The findings kept point into the arrays behind the allowances, which must therefore outlive
  // the result.
  return check::Checker(allowances, true).run();
}

}  // namespace platform::render
