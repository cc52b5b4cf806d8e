#include "kit/qr_date_picker.h"

#include <gtest/gtest.h>

#include <functional>

#include "kit_test_support.h"
#include "platform/render/host_navigation.h"
#include "support/test_env.h"

namespace {

using namespace platform::ui;

struct DayRecorder : QRDatePickerDelegate {
  std::vector<std::string> days;
  void QRDatepickerDidSelected(const std::string& date) override { days.push_back(date); }
};

class QRDatePickerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testenv::clock().set(kittest::utcSeconds(2015, 6, 15, 4));
    showWindow(screen);
    Application::shared().setDelegate(std::make_shared<kittest::WindowDelegate>(window_));
    const double now = testenv::clock().now();
    picker = QRDatePicker::pickerckerMaxDate(now + 315360000.0, now - 3153600000.0);
    picker->setDelegate(recorder);
  }
  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
  std::shared_ptr<DayRecorder> recorder = std::make_shared<DayRecorder>();
  std::shared_ptr<QRDatePicker> picker;
};

TEST_F(QRDatePickerTest, ItRestsBelowTheScreenAndSlidesUpOverADimmedLayer) {
  EXPECT_EQ(picker->frame(), (Rect{35, 568, 250, 180}));
  EXPECT_EQ(picker->datePickerMode(), DatePickerMode::Date);
  EXPECT_EQ(picker->locale(), "zh-Hant");
  EXPECT_FALSE(picker->superview());

  picker->QRDatepicker_ShowFromBottom(216);
  auto dim = picker->dimLayer();
  ASSERT_TRUE(dim);
  EXPECT_EQ(dim->superview(), window_);
  EXPECT_EQ(window_->subviews().back(), dim);
  EXPECT_EQ(dim->frame(), (Rect{0, 0, 320, 568}));
  EXPECT_EQ(dim->backgroundColor(), Color::blackColor().withAlpha(0.4));
  EXPECT_EQ(picker->superview(), dim);
  EXPECT_EQ(picker->frame(), (Rect{35, 352, 250, 180}));
  EXPECT_TRUE(picker->isAnimating(AnimatableProperty::Position));
  EXPECT_EQ(picker->alpha(), 0.8);
  EXPECT_EQ(picker->layer().cornerRadius(), 8);
  // Its first frame after the tap already shows it coming (a level of the
  // dimming's 0.4 is 1/102 of its way).
  driver.wait(1.0 / 60);
  EXPECT_GE(dim->presentationAlpha(), 0.02) << "the first frame looks as the screen before";
  EXPECT_LT(picker->presentationFrame().y(), 567);
  driver.wait(0.79 - 1.0 / 60);
  EXPECT_TRUE(picker->isAnimating(AnimatableProperty::Position));
  driver.wait(0.02);
  EXPECT_FALSE(picker->isAnimating(AnimatableProperty::Position));

  // A tap on the dimmed layer puts it away and reports nothing: the picker
  // slides back down as the dimming fades, drawn on its way, and both leave
  // the window once the slide ends. A tap meanwhile reaches the screen.
  const auto putsAway = [&](const std::function<void()>& hide) {
    auto layer = picker->dimLayer();
    ASSERT_TRUE(layer);
    hide();
    EXPECT_FALSE(picker->dimLayer()) << "still reported shown";
    EXPECT_EQ(Application::shared().hitTest({160, 400}), screen->view()) << "a tap is caught";
    double lastY = 352, lastAlpha = 1;
    for (int frame = 1; frame < 4; ++frame) {
      driver.wait(QRDatePicker::kHideDuration / 4);
      const Rect drawn = picker->presentationFrame();
      const double alpha = layer->presentationAlpha();
      EXPECT_GT(drawn.y(), lastY) << "frame " << frame << " did not slide down";
      EXPECT_LT(drawn.y(), 568) << "frame " << frame << " jumped below the screen";
      EXPECT_LT(alpha, lastAlpha) << "frame " << frame << ": the dimming did not fade";
      EXPECT_GT(alpha, 0) << "frame " << frame << ": the dimming went at once";
      EXPECT_EQ(picker->superview(), layer);
      lastY = drawn.y(), lastAlpha = alpha;
    }
    driver.wait(QRDatePicker::kHideDuration / 4 + 0.01);
    EXPECT_FALSE(picker->superview());
    EXPECT_FALSE(layer->superview()) << "the faded layer stays on the window";
    EXPECT_EQ(picker->frame(), (Rect{35, 568, 250, 180}));
    EXPECT_EQ(picker->presentationFrame(), picker->frame());
  };
  putsAway([&] { driver.tapAt({160, 100}); });
  // So does a desktop's Escape.
  picker->QRDatepicker_ShowFromBottom(216);
  driver.settle();
  putsAway([] { EXPECT_TRUE(platform::render::performEscape()); });
  EXPECT_TRUE(recorder->days.empty());
  picker->QRDatepicker_Hidden();  // not shown: nothing happens
  EXPECT_FALSE(picker->superview());
  // Shown again while it slides away: the fading layer goes at once.
  picker->QRDatepicker_ShowFromBottom(216);
  driver.settle();
  auto fading = picker->dimLayer();
  picker->QRDatepicker_Hidden();
  picker->QRDatepicker_Hidden();  // going already: nothing more happens
  driver.wait(QRDatePicker::kHideDuration / 2);
  picker->QRDatepicker_ShowFromBottom(216);
  EXPECT_FALSE(fading->superview());
  driver.wait(QRDatePicker::kHideDuration);
  EXPECT_EQ(picker->superview(), picker->dimLayer()) << "the earlier slide took it away";
  picker->QRDatepicker_Hidden();
  driver.settle();

  // Shown again: a new layer, a new slide from below.
  picker->QRDatepicker_ShowFromBottom(300);
  ASSERT_TRUE(picker->dimLayer());
  EXPECT_NE(picker->dimLayer(), dim);
  EXPECT_EQ(picker->frame(), (Rect{35, 268, 250, 180}));
  EXPECT_TRUE(picker->isAnimating(AnimatableProperty::Position));
}

TEST_F(QRDatePickerTest, EveryTurnReportsTheDayWithItsCalendarYear) {
  picker->QRDatepicker_ShowFromBottom(216);
  driver.settle();
  driver.pickDate(picker, 2014, 12, 29);  // three wheels turned: three reports
  ASSERT_EQ(recorder->days.size(), 3u);
  EXPECT_EQ(recorder->days.back(), "2014-12-29");
  driver.pickDate(picker, 2016, 1, 3);
  EXPECT_EQ(recorder->days.back(), "2016-01-03");
  const size_t before = recorder->days.size();
  driver.pickDate(picker, 2016, 1, 4);  // one wheel: one report
  EXPECT_EQ(recorder->days.size(), before + 1);
  EXPECT_EQ(recorder->days.back(), "2016-01-04");
  picker->QRDatepicker_Hidden();
  EXPECT_EQ(recorder->days.size(), before + 1);
}

TEST_F(QRDatePickerTest, TheDelegateIsNotKeptAlive) {
  std::weak_ptr<DayRecorder> weak = recorder;
  recorder.reset();
  EXPECT_TRUE(weak.expired());
  picker->QRDatepicker_ShowFromBottom(216);
  driver.pickDate(picker, 2015, 7, 1);  // reports to nobody, safely
  EXPECT_FALSE(picker->delegate());
}

}  // namespace
