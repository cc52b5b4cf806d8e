#pragma once

// The screen check over registered screens, as the tables of every screen
// run it: what it finds outside the allowances, and which allowances were
// met, so that an allowance met nowhere fails too.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/screen_check.h"
#include "registered_screen_test.h"

namespace apptest {

// The states of a screen the tables look at; the allowances name them.
inline constexpr const char* kFirstAnswer = "first answer";
inline constexpr const char* kEmptyAnswer = "empty answer";
inline constexpr const char* kRefusal = "refusal";
inline constexpr const char* kAfterTheRefusal = "after the refusal";

class ScreenCheckTable : public RegisteredScreenTest {
 protected:
  void TearDown() override;

  // The check of the screen shown, in the state named: a line for each
  // finding the allowances do not let pass ("CLASS (STATE): FINDING"). The
  // allowances that let one pass are noted as met.
  std::vector<std::string> checkShown(const std::string& className, const std::string& state);
  // A line for each allowance that says it is met in the state and was not
  // (a colour allowance for each of its grounds).
  std::vector<std::string> unmetAllowances(std::string_view state) const;
  static std::string joined(const std::vector<std::string>& lines);

  platform::render::ScreenAllowances allowances;  // the application's, unless a test sets others

 private:
  std::set<const platform::render::AllowedFinding*> metFindings_;
  std::set<const platform::ui::Color*> metGrounds_;
};

}  // namespace apptest
