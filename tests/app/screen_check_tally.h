#pragma once

// The screen check as the app-level tests run it: what it finds outside the
// allowances, and which allowances were met, so that an allowance met
// nowhere fails too.
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/screen_check.h"

namespace apptest {

class ScreenCheckTally {
 public:
  // The check of the window shown, in the state named: a line for each
  // finding the allowances do not let pass ("PREFIX: FINDING"). The
  // allowances that let one pass are noted as met in that state.
  std::vector<std::string> check(const std::string& prefix, std::string_view state);
  // A line for each allowance that says it is met in the state and was not
  // met there (a colour allowance for each of its grounds): one met only in
  // another state is met nowhere it says.
  std::vector<std::string> unmet(std::string_view state) const;
  static std::string joined(const std::vector<std::string>& lines);

  platform::render::ScreenAllowances allowances;  // the application's, unless a test sets others

 private:
  std::set<std::pair<const platform::render::AllowedFinding*, std::string>> metFindings_;
  // Each colour allowance with the ground it let a colour pass on and the
  // state: allowances share their arrays of grounds, so a ground alone does
  // not say whose.
  std::set<
      std::tuple<const platform::render::AllowedColour*, const platform::ui::Color*, std::string>>
      metColours_;
};

}  // namespace apptest
