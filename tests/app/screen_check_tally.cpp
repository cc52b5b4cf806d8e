/*
 * Runs the screen check and turns what it finds into lines of text, dropping whatever an allowance
 * lets pass. The allowances used are added to sets kept for the object's life, and unmet only
 * reads those sets, so it has to come after the checks of its state.
 */
#include "screen_check_tally.h"

#include "app/screen_check_allowances.h"
#include "platform/render/check_pixels.h"

namespace apptest {

std::vector<std::string> ScreenCheckTally::check(const std::string& prefix,
                                                 std::string_view state) {
  // Two empty lists count as not set: a test that empties both gets the application's allowances,
  // not a check without any.
  if (allowances.findings.empty() && allowances.colours.empty()) allowances = screenCheckAllowed();
  std::vector<std::string> out;
  for (const auto& finding : platform::render::checkScreenFully(allowances)) {
    if (finding.allowedBy) metFindings_.insert({finding.allowedBy, std::string(state)});
    if (finding.colourAllowedBy)
      metColours_.insert({finding.colourAllowedBy, finding.colourAllowedOn, std::string(state)});
    if (!finding.allowedBy && !finding.colourAllowedBy)
      out.push_back(prefix + ": " + platform::render::describe(finding));
  }
  return out;
}

std::vector<std::string> ScreenCheckTally::unmet(std::string_view state) const {
  std::vector<std::string> out;
  // Matched by address, not content: entries moved or copied elsewhere after a check no longer
  // match what it noted.
  for (const auto& allowed : allowances.findings)
    if (allowed.seenIn == state && !metFindings_.count({&allowed, std::string(state)}))
      out.push_back(std::string(platform::render::faultName(allowed.fault)) + " " +
                    std::string(allowed.screen) + " " + std::string(allowed.view) +
                    " is allowed but met nowhere in the " + std::string(state) + " state");
  // A colour allowed on two grounds and met on one still gives a line for the other.
  for (const auto& colour : allowances.colours)
    if (colour.seenIn == state)
      for (const auto& ground : colour.on)
        if (!metColours_.count({&colour, &ground, std::string(state)}))
          out.push_back("the colour " + platform::render::hexOf(colour.colour) + " on " +
                        platform::render::hexOf(ground) + " (" + std::string(colour.reason) +
                        ") is allowed but met nowhere in the " + std::string(state) + " state");
  return out;
}

std::string ScreenCheckTally::joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace apptest
