// Every registered screen, as the application registers them, opened in its
// main states (the server's first answer shown, an empty answer, a refusal
// with its alert and the screen once the alert is dismissed) and looked at
// by the screen check: nothing a person cannot read or use, outside what
// the screens' own design asks for; and every allowance of that design met
// in the state it names.
#include "platform/render/screen_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screen_check_allowances.h"
#include "kit/screen_registry.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/image.h"
#include "platform/ui/tab_strip.h"
#include "screen_check_table.h"

namespace {

using apptest::ScreenCheckTable;

enum class State { FirstAnswer, EmptyAnswer, Refusal };

class EveryScreen : public ScreenCheckTable {
 protected:
  // Opens every registered screen, as its opener would, in the state on a
  // fresh window and stack; what the check finds, a line each. After a
  // refusal the screen is looked at again once its alert is dismissed.
  std::vector<std::string> findingsIn(State state) {
    std::vector<std::string> out;
    for (const std::string& className : kit::registeredScreens()) {
      freshStack();
      sim().clearFaults();
      // What the opener had, asked for before the server turns.
      const nlohmann::json setup = openerSetupOf(className);
      if (state == State::Refusal) {
        for (auto& line : checkThroughARefusal(className, setup)) out.push_back(std::move(line));
      } else {
        if (state == State::EmptyAnswer)
          sim().setFault({{"serviceCode", "*"},
                          {"fault", "answer"},
                          {"answer", {{"code", "200"}, {"message", "成功"}}}});
        if (!openAnswered(className, setup)) continue;
        const char* name =
            state == State::FirstAnswer ? apptest::kFirstAnswer : apptest::kEmptyAnswer;
        for (auto& line : checkShown(className, name)) out.push_back(std::move(line));
      }
      dismissAlerts();
      settleRequests();
    }
    return out;
  }
};

// One suite a state, so that each runs in a process of its own.
class EveryScreenWithItsFirstAnswer : public EveryScreen {};
class EveryScreenWithAnEmptyAnswer : public EveryScreen {};
class EveryScreenAfterARefusal : public EveryScreen {};

TEST_F(EveryScreenWithItsFirstAnswer, ReadsAndWorks) {
  const auto findings = findingsIn(State::FirstAnswer);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
  const auto unmet = unmetAllowances(apptest::kFirstAnswer);
  EXPECT_TRUE(unmet.empty()) << joined(unmet);
}

TEST_F(EveryScreenWithAnEmptyAnswer, ReadsAndWorks) {
  const auto findings = findingsIn(State::EmptyAnswer);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
  const auto unmet = unmetAllowances(apptest::kEmptyAnswer);
  EXPECT_TRUE(unmet.empty()) << joined(unmet);
}

TEST_F(EveryScreenAfterARefusal, ReadsAndWorks) {
  const auto findings = findingsIn(State::Refusal);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
  const auto unmet = unmetThroughARefusal();
  EXPECT_TRUE(unmet.empty()) << joined(unmet);
}

// Every registered screen while the answers it asks for are out (held at a
// gate): what shows under the wait reads and works, and no list says it is
// empty before an answer said so, on each tab a person picks meanwhile
// (the tabs stay live under the wait; each asks for its own list).
class EveryScreenWhileItsAnswersAreOut : public EveryScreen {
 protected:
  // The empty states said early on each tab of each strip in sight.
  std::vector<std::string> falseEmptyOnEachTab(const std::string& className) {
    std::vector<std::string> out;
    const auto strips = driver.findAll([](const platform::ui::View& view) {
      return dynamic_cast<const platform::ui::TabStrip*>(&view) && view.isInSight();
    });
    for (const auto& view : strips) {
      auto* strip = dynamic_cast<platform::ui::TabStrip*>(view.get());
      for (int tab = 0; strip && tab < strip->tabCount(); ++tab) {
        if (!view->isInSight()) break;
        strip->chooseTab(tab);
        driver.wait(0.5);
        for (auto& line : checkShown(className, "answers out, tab " + std::to_string(tab)))
          if (line.find(platform::render::faultName(platform::render::ScreenFault::FalseEmpty)) !=
              std::string::npos)
            out.push_back(std::move(line));
      }
    }
    return out;
  }
};

TEST_F(EveryScreenWhileItsAnswersAreOut, ReadsAndSaysNothingIsEmpty) {
  std::vector<std::string> findings;
  for (const std::string& className : kit::registeredScreens()) {
    freshStack();
    sim().clearFaults();
    const nlohmann::json setup = openerSetupOf(className);
    platform::AnswerGate gate([](const platform::HttpRequest&) { return true; });
    auto screen = openScreen(className, setup);
    // Past a request sent half a second after the screen opens, and its
    // overlay's fade.
    driver.wait(1.5);
    if (screen) {
      for (auto& line : checkShown(className, "answers out")) findings.push_back(std::move(line));
      for (auto& line : falseEmptyOnEachTab(className)) findings.push_back(std::move(line));
    }
    gate.open();
    settleRequests();
    dismissAlerts();
    settleRequests();
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

// The bar buttons drawn as pictures (refresh, edit, download, the video
// page's close item) stand out from the light navigation bar: their darkest
// strokes reach 3:1 against it.
TEST(BarPictures, ReadOnTheLightBar) {
  const platform::ui::Color bar = platform::ui::Color::withWhite(0.97);
  for (const char* name : {"refresh_image_ios7", "option", "知识库_下载", "WebClose"}) {
    SCOPED_TRACE(name);
    auto picture = platform::ui::Image::named(name);
    ASSERT_TRUE(picture);
    double best = 1;
    for (int y = 0; y < picture->pixelHeight(); ++y)
      for (int x = 0; x < picture->pixelWidth(); ++x) {
        const auto c = picture->pixelAt(x, y);
        if (c.alpha < 0.9) continue;
        best = std::max(best, platform::render::contrastRatio(c, bar));
      }
    EXPECT_GE(best, 3.0);
  }
}

}  // namespace
