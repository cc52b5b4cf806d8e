/*
 * Checks the civil-time helpers and the date, time and row wheels by working pickers inside a
 * shown window. A test adds its picker to the screen's view, turns wheels through the driver or by
 * direct calls, then compares the date, the shown text and what listeners were told. Moments are
 * seconds since 1970 and gain a year, month or hour only through a time zone, so the date pickers
 * are given a fixed zone before their wheels are read. Setting a value in code stays silent, while
 * a wheel turned by the driver is reported.
 */
#include <gtest/gtest.h>

#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_layout.h"

namespace platform::ui {
namespace {

class PickerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
  }
  // Midnight of a calendar day in Shanghai.
  static double shanghai(int y, int m, int d) {
    return secondsFromCivilTime({y, m, d, 0, 0, 0}, "Asia/Shanghai");
  }

  std::shared_ptr<ViewController> screen;
};

TEST_F(PickerTest, CivilTimeReadsMomentsInATimeZone) {
  const double newYear2016Utc = 1451606400;  // 2016-01-01 00:00 UTC
  EXPECT_EQ(civilTimeFromSeconds(newYear2016Utc, "UTC"), (CivilTime{2016, 1, 1, 0, 0, 0}));
  // The same moment read eight hours ahead of UTC is 08:00, and five hours behind it is 19:00 on
  // the last day of 2015, so the zone can change even the year.
  EXPECT_EQ(civilTimeFromSeconds(newYear2016Utc, "Asia/Shanghai"),
            (CivilTime{2016, 1, 1, 8, 0, 0}));
  EXPECT_EQ(civilTimeFromSeconds(newYear2016Utc, "America/New_York"),
            (CivilTime{2015, 12, 31, 19, 0, 0}));
  EXPECT_EQ(secondsFromCivilTime({2016, 1, 1, 8, 0, 0}, "Asia/Shanghai"), newYear2016Utc);
  EXPECT_EQ(secondsFromCivilTime({2015, 13, 1, 0, 0, 0}, "UTC"), newYear2016Utc)
      << "month 13 carries over";
  EXPECT_EQ(daysInMonth(2016, 2), 29);
  // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400 and
  // is one.
  EXPECT_EQ(daysInMonth(1900, 2), 28);
  EXPECT_EQ(daysInMonth(2000, 2), 29);
  EXPECT_EQ(monthName(3, "en_US"), "March");
  EXPECT_EQ(monthName(3, "zh-Hant"), "3月");
}

TEST_F(PickerTest, ADateWheelReportsEachTurnAndStaysWithinItsLimits) {
  auto picker = std::make_shared<DatePicker>();
  picker->setDatePickerMode(DatePickerMode::Date);
  picker->setLocale("zh-Hant");
  // The limits and the date below are midnights in Shanghai. Read in UTC they would fall at 16:00
  // on the day before, and the expected days would be off by one.
  picker->setTimeZone("Asia/Shanghai");
  picker->setMinimumDate(shanghai(1915, 1, 1));
  picker->setMaximumDate(shanghai(2025, 12, 31));
  picker->setDate(shanghai(2014, 12, 29));
  screen->view()->addSubview(picker);
  std::vector<CivilTime> reported;
  picker->addAction(kControlEventValueChanged, [&](Control& c) {
    reported.push_back(static_cast<DatePicker&>(c).civilDate());
  });

  EXPECT_EQ(picker->wheels(),
            (std::vector<DatePickerWheel>{DatePickerWheel::Year, DatePickerWheel::Month,
                                          DatePickerWheel::Day}));
  EXPECT_EQ(picker->displayedText(), "2014年 12月 29日");
  EXPECT_TRUE(reported.empty()) << "setting the date in code sends nothing";

  driver.pickDate(picker, 2016, 1, 3);
  ASSERT_EQ(reported.size(), 3u) << "one report per wheel turned";
  // The wheels turn in the order year, month, day, so the first report has only the year changed:
  // 2014-12-29 becomes 2016-12-29. The last one holds the full date.
  EXPECT_EQ(reported[0], (CivilTime{2016, 12, 29, 0, 0, 0}));
  EXPECT_EQ(reported[2], (CivilTime{2016, 1, 3, 0, 0, 0}));

  // A day beyond the month's end falls back to its last day.
  driver.pickDate(picker, 2016, 1, 31);
  // January 31 with the month turned to 2 would be February 31; 2016 is a leap year, so the day
  // becomes 29.
  picker->turnWheel(DatePickerWheel::Month, 2);
  EXPECT_EQ(picker->civilDate(), (CivilTime{2016, 2, 29, 0, 0, 0}));

  // Beyond the maximum the wheels come back to it.
  reported.clear();
  picker->turnWheel(DatePickerWheel::Year, 2025);
  picker->turnWheel(DatePickerWheel::Month, 12);
  picker->turnWheel(DatePickerWheel::Day, 31);
  EXPECT_EQ(picker->date(), shanghai(2025, 12, 31));
  // The day wheel already stands on 31, so the turn below must leave this count as it is.
  const size_t before = reported.size();
  picker->turnWheel(DatePickerWheel::Day, 31);
  EXPECT_EQ(reported.size(), before) << "a wheel that does not move reports nothing";
  // Both end years have a row: 1915 to 2025 makes 111.
  EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(0), 2025 - 1915 + 1);

  // In English the month comes first, by name.
  picker->setLocale("en_US");
  EXPECT_EQ(picker->wheels().front(), DatePickerWheel::Month);
  EXPECT_EQ(picker->displayedText(), "December 31 2025");
}

TEST_F(PickerTest, TimeAndCountDownWheels) {
  auto picker = std::make_shared<DatePicker>();
  picker->setTimeZone("UTC");
  picker->setDatePickerMode(DatePickerMode::Time);
  picker->setMinuteInterval(15);
  picker->setDate(1451606400);  // midnight
  screen->view()->addSubview(picker);
  driver.pickTime(picker, 14, 30);
  EXPECT_EQ(picker->civilDate(), (CivilTime{2016, 1, 1, 14, 30, 0}));
  // An interval of 15 leaves the minute rows 0, 15, 30 and 45.
  EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(1), 4);
  EXPECT_EQ(picker->displayedText(), "14 30");

  picker->setDatePickerMode(DatePickerMode::CountDownTimer);
  driver.pickTime(picker, 1, 45);
  // One hour and 45 minutes is 3600 + 2700 = 6300 seconds.
  EXPECT_EQ(picker->countDownDuration(), 3600 + 45 * 60);
}

TEST_F(PickerTest, DateAndTimeWheelsAreWideEnoughForTheirTitles) {
  auto picker = std::make_shared<DatePicker>(Rect(0, 0, 320, 216));
  picker->setTimeZone("UTC");
  picker->setDatePickerMode(DatePickerMode::DateAndTime);
  picker->setLocale("zh_CN");
  picker->setMinimumDate(1451606400);
  picker->setDate(1451606400);
  screen->view()->addSubview(picker);
  auto wheels = picker->pickerView();
  // The loop below asks for components 0 to 4, so a different count has to end the test here.
  ASSERT_EQ(wheels->numberOfComponents(), 5);
  double total = 0;
  for (int c = 0; c < 5; ++c) {
    const std::string title = wheels->titleForRow(wheels->selectedRowInComponent(c), c);
    // The width comes back as an optional and is dereferenced unchecked, so the delegate must give
    // one for each of the five wheels.
    const double width = *wheels->delegate()->widthForComponent(*wheels, c);
    total += width;
    EXPECT_GE(width, measureText(title, Font::systemFont(21), 0, 1).width) << title;
  }
  EXPECT_NEAR(total, 320, 0.5);
}

// Two wheels of words.
class Choices : public PickerViewDataSource, public PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(PickerView&) override { return 2; }
  int numberOfRowsInComponent(PickerView&, int component) override {
    return component == 0 ? 5 : 3;
  }
  std::optional<std::string> titleForRow(PickerView&, int row, int component) override {
    return (component == 0 ? "item " : "size ") + std::to_string(row);
  }
  void didSelectRow(PickerView&, int row, int component) override {
    // Stored as component first, then row, the reverse of the callback's arguments; the expected
    // pairs follow this order.
    picked.emplace_back(component, row);
  }
  std::vector<std::pair<int, int>> picked;
};

TEST_F(PickerTest, AWheelPickerTellsItsDelegateWhatAPersonPicks) {
  auto choices = std::make_shared<Choices>();
  auto picker = std::make_shared<PickerView>(Rect{0, 300, 320, 216});
  picker->setDataSource(choices);
  picker->setDelegate(choices);
  screen->view()->addSubview(picker);
  EXPECT_EQ(picker->numberOfComponents(), 2);
  EXPECT_EQ(picker->selectedRowInComponent(0), 0);
  EXPECT_EQ(picker->displayedText(), "item 0 size 0");

  picker->selectRow(3, 0);
  EXPECT_TRUE(choices->picked.empty()) << "selection in code tells nothing";
  // Component 1 has rows 0 to 2, so asking for row 9 ends on row 2.
  driver.pickRow(picker, 1, 9);
  EXPECT_EQ(choices->picked.back(), (std::pair{1, 2})) << "held within the wheel";

  // A finger: dragging the first wheel up by two rows, then a tap just
  // below the band.
  const Rect wheel = picker->convertRect(picker->rectForComponent(0), nullptr);
  auto drag = driver.beginDragAt({wheel.midX(), wheel.midY()});
  // From row 3, two rows further would be row 5; the wheel ends at row 4, its last.
  drag.moveBy(0, -2 * PickerView::kDefaultRowHeight);
  drag.release();
  EXPECT_EQ(picker->selectedRowInComponent(0), 4);
  EXPECT_EQ(choices->picked.back(), (std::pair{0, 4}));
  // A smaller y is higher up, so this touches the row before the selected one and moves the wheel
  // from 4 to 3.
  driver.tapAt({wheel.midX(), wheel.midY() - PickerView::kDefaultRowHeight});
  EXPECT_EQ(picker->selectedRowInComponent(0), 3);
}

}  // namespace
}  // namespace platform::ui
