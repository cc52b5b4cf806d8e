#pragma once

// The screen check over registered screens, as the tables of every screen
// run it: what it finds outside the allowances, and which allowances were
// met, so that an allowance met nowhere fails too.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "registered_screen_test.h"
#include "screen_check_tally.h"

namespace apptest {

// The states of a screen the tables look at; the allowances name them.
inline constexpr const char* kFirstAnswer = "first answer";
inline constexpr const char* kEmptyAnswer = "empty answer";
inline constexpr const char* kRefusal = "refusal";
inline constexpr const char* kAfterTheRefusal = "after the refusal";

class ScreenCheckTable : public RegisteredScreenTest {
 private:
  ScreenCheckTally tally_;

 protected:
  void TearDown() override;

  // The check of the screen shown, in the state named: a line for each
  // finding the allowances do not let pass ("CLASS (STATE): FINDING").
  std::vector<std::string> checkShown(const std::string& className, const std::string& state) {
    return tally_.check(className + " (" + state + ")", state);
  }
  // The registered screen opened while agentsim refuses every request,
  // looked at with the refusal's alert up and again once it is dismissed
  // (plant, when given, adds to the screen's view before the first look).
  // A screen that sent a request must have shown its alert, and the alert
  // must be gone before the second look. Empty when the screen did not open.
  std::vector<std::string> checkThroughARefusal(
      const std::string& className, const nlohmann::json& setup,
      const std::function<void(platform::ui::View&)>& plant = {});
  std::vector<std::string> unmetAllowances(std::string_view state) const {
    return tally_.unmet(state);
  }
  // The allowances met in neither state of a refusal that names it.
  std::vector<std::string> unmetThroughARefusal() const;
  static std::string joined(const std::vector<std::string>& lines) {
    return ScreenCheckTally::joined(lines);
  }

  // A fresh window and stack on a screen `height` points high, and the
  // state's name with the height ("STATE, 480 pt").
  std::string freshStackAt(double height, std::string_view state) {
    freshStack();
    useScreenHeight(height);
    return std::string(state) + ", " + std::to_string(static_cast<int>(height)) + " pt";
  }

  // Taps the text shown and lets the screen and its requests settle.
  void tapAndSettle(std::string_view text) {
    EXPECT_TRUE(driver.tapText(text)) << text;
    driver.settle();
    settleRequests();
    driver.settle();
  }

  // The layer in front: the screen's own, or a pop-up's over it.
  static const platform::ui::View* frontLayerShown();

  // The application's, unless a test sets others.
  platform::render::ScreenAllowances& allowances = tally_.allowances;
};

}  // namespace apptest
