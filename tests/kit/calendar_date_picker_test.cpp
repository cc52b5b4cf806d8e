/*
 * Drives the date entry screen with taps, typing and alert buttons, and checks what its delegate
 * receives. Each test begins with the screen pushed over a host form, under a fixed clock and time
 * zone. The session's input-controller slot is the state that ties the steps together: the form is
 * put there before the screen exists, the slot is expected to be empty while the screen is open,
 * and the form must be back in it when the delegate is called. Confirming and the long-term button
 * report a text and pop; the back button only pops.
 */
#include <gtest/gtest.h>

#include "kit/calendar_date_picker_view_controller.h"
#include "kit_test_support.h"
#include "service/session/shared_instance.h"
#include "support/test_env.h"

namespace {

using namespace platform::ui;
using Screen = CalendarDatePickerViewController;

// Looks at the slot inside the callback. A screen that reported first and restored the slot
// afterwards would leave false in slotRestored, although the final state would look the same.
struct DateRecorder : CalendarDatePickerViewControllerDelegate {
  std::vector<std::string> texts;
  std::vector<bool> slotRestored;  // whether the session's slot was back at the call
  std::shared_ptr<ViewController> expectedSlot;
  void selectCalendarDate(const std::string& text) override {
    texts.push_back(text);
    slotRestored.push_back(SharedInstance::sharedInstance().currentInputController() ==
                           expectedSlot);
  }
};

class CalendarDatePickerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SharedInstance::resetForTesting();
    // 8 March 2015, 00:30 in UTC+8 (still 7 March in UTC).
    testenv::clock().set(kittest::utcSeconds(2015, 3, 7, 16, 30));
    nav = std::make_shared<NavigationController>(form);
    showWindow(nav);
    // The slot is filled before the screen is made and pushed, because recordCurrentController()
    // is expected to hold this form once the screen is open.
    SharedInstance::sharedInstance().setCurrentInputController(form);
    recorder->expectedSlot = form;
    screen = std::make_shared<Screen>();
    screen->setDelegate(recorder);
    nav->pushViewController(screen, true);
    driver.settle();
  }
  void TearDown() override {
    SharedInstance::resetForTesting();
    UiTest::TearDown();
  }
  // The tags are 100 and 101 for year up and down, 102 and 103 for month, 104 and 105 for day. A
  // failed ASSERT in here leaves only this helper, so the calling test runs on.
  void tapTag(int tag) { ASSERT_TRUE(driver.tap(driver.findByTag(tag))) << driver.dump(); }
  std::vector<std::string> fields() const {
    return {screen->yearField()->text(), screen->monthField()->text(), screen->dayField()->text()};
  }
  void setFields(const std::string& y, const std::string& m, const std::string& d) {
    screen->yearField()->setText(y);
    screen->monthField()->setText(m);
    screen->dayField()->setText(d);
  }

  // POSIX zone texts count westward, so "CST-8" is eight hours ahead of UTC. As a member it is
  // constructed before SetUp() sets the clock and creates the screen.
  kittest::TimeZoneScope zone{"CST-8"};
  std::shared_ptr<kittest::HostScreen> form = std::make_shared<kittest::HostScreen>();
  std::shared_ptr<NavigationController> nav;
  std::shared_ptr<Screen> screen;
  std::shared_ptr<DateRecorder> recorder = std::make_shared<DateRecorder>();
};

TEST_F(CalendarDatePickerTest, OpensOnTodayAndHoldsTheSessionSlot) {
  EXPECT_EQ(driver.topScreenTitle(), "时间选择");
  EXPECT_EQ(fields(), (std::vector<std::string>{"2015", "03", "08"}));
  EXPECT_EQ(screen->yearField()->keyboardType(), KeyboardType::NumberPad);
  EXPECT_EQ(SharedInstance::sharedInstance().currentInputController(), nullptr);
  EXPECT_EQ(screen->recordCurrentController(), form);
  EXPECT_TRUE(screen->longValideBut()->isHidden());
  // The panel is centred across the screen and touches the top of the view.
  EXPECT_EQ(screen->baseView()->frame().y(), 0);
  EXPECT_EQ(screen->baseView()->center().x, 160);

  auto shot = platform::render::snapshotScreen();
  ASSERT_TRUE(shot);
  kittest::keepSnapshot(*shot, "kit-calendar-date-entry.png");
}

TEST_F(CalendarDatePickerTest, TheButtonsCountThroughMonthsAndLeapYears) {
  // Day 28 lets one step tell the years apart: in February 2016 it goes to 29 and then 01, in
  // February 2015 straight to 01.
  setFields("2016", "12", "28");
  tapTag(102);  // month up from 12
  EXPECT_EQ(screen->monthField()->text(), "01");
  tapTag(103);  // and back down from 01
  EXPECT_EQ(screen->monthField()->text(), "12");
  screen->monthField()->setText("02");
  tapTag(104);
  EXPECT_EQ(screen->dayField()->text(), "29");
  tapTag(104);
  EXPECT_EQ(screen->dayField()->text(), "01");
  tapTag(101);  // 2015: no 29 February
  screen->dayField()->setText("28");
  tapTag(104);
  EXPECT_EQ(screen->dayField()->text(), "01");
  tapTag(105);
  EXPECT_EQ(screen->dayField()->text(), "28");
  // 0 is the lowest year, so the down button leaves the text alone while the up button still gives
  // 1.
  screen->yearField()->setText("0");
  tapTag(101);
  EXPECT_EQ(screen->yearField()->text(), "0");
  tapTag(100);
  EXPECT_EQ(screen->yearField()->text(), "1");
  EXPECT_TRUE(recorder->texts.empty());
}

TEST_F(CalendarDatePickerTest, TypingIsLimitedToFourAndTwoDigits) {
  setFields("", "", "");
  // The keys arrive one by one, so the fifth finds four digits in the field and is refused.
  ASSERT_TRUE(driver.typeInto(screen->yearField(), "20151"));
  EXPECT_EQ(screen->yearField()->text(), "2015");
  EXPECT_EQ(screen->currentField(), screen->yearField());
  ASSERT_TRUE(driver.typeInto(screen->monthField(), "123"));
  EXPECT_EQ(screen->monthField()->text(), "12");
  ASSERT_TRUE(driver.typeInto(screen->dayField(), "3"));
  // The deletion makes room for both digits of "09". With the "3" still there, the 0 would give
  // "30" and the 9 would be refused.
  driver.deleteBackward();
  driver.typeText("09");
  EXPECT_EQ(screen->dayField()->text(), "09");
  // A tap on the view ends the editing.
  EXPECT_TRUE(screen->dayField()->isEditing());
  driver.tapAt({160, 335});  // below the panel, above the keyboard
  EXPECT_FALSE(screen->dayField()->isEditing());
}

TEST_F(CalendarDatePickerTest, ConfirmingReportsTheTextsAsTypedAndPops) {
  setFields("2015", "2", "31");  // accepted: no check against the month's length
  ASSERT_TRUE(driver.tap(screen->confirmBut()));
  EXPECT_EQ(recorder->texts, (std::vector<std::string>{"2015-2-31 00时"}));
  EXPECT_EQ(recorder->slotRestored, (std::vector<bool>{true}));
  driver.settle();
  EXPECT_EQ(nav->topViewController(), form);
  EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(CalendarDatePickerTest, AnInvalidDateGivesTheAlertAndStays) {
  // One fault in each entry: month above 12, day above 32's lower neighbour 31, no year, no day.
  const std::vector<std::vector<std::string>> invalid = {
      {"2015", "13", "01"}, {"2015", "12", "32"}, {"", "12", "01"}, {"2015", "12", ""}};
  for (const auto& f : invalid) {
    setFields(f[0], f[1], f[2]);
    ASSERT_TRUE(driver.tap(screen->confirmBut()));
    auto alert = driver.frontAlert();
    ASSERT_TRUE(alert) << f[0] << "/" << f[1] << "/" << f[2];
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "日期不符合规范");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    // The texts survive the alert, so the user can correct them instead of starting again.
    EXPECT_EQ(fields(), f);
  }
  EXPECT_TRUE(recorder->texts.empty());
  EXPECT_EQ(nav->topViewController(), screen);
  EXPECT_EQ(SharedInstance::sharedInstance().currentInputController(), nullptr);
}

TEST_F(CalendarDatePickerTest, TheLongTermButtonReportsItsFixedText) {
  // The button starts hidden, so the test shows it first. Its title is the test's own, which
  // proves that the reported text does not come from the title.
  screen->longValideBut()->setHidden(false);
  screen->longValideBut()->setTitle("无限制");
  ASSERT_TRUE(driver.tapText("无限制")) << driver.dump();
  EXPECT_EQ(recorder->texts, (std::vector<std::string>{"长期有效"}));
  EXPECT_EQ(recorder->slotRestored, (std::vector<bool>{true}));
  driver.settle();
  EXPECT_EQ(nav->topViewController(), form);
}

TEST_F(CalendarDatePickerTest, LeavingByTheBackButtonReportsAndRestoresNothing) {
  auto button = std::make_shared<Button>();
  screen->backController(*button);
  driver.settle();
  EXPECT_EQ(nav->topViewController(), form);
  EXPECT_TRUE(recorder->texts.empty());
  // The slot is still empty here, unlike after confirming or the long-term button, where the form
  // is back before the delegate hears.
  EXPECT_EQ(SharedInstance::sharedInstance().currentInputController(), nullptr);
}

}  // namespace
