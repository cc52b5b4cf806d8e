/*
 * Drives alerts and action sheets through a test driver and checks button numbering, the order of
 * delegate calls, stacking, touch blocking and box layout. The fixture shows an empty screen in a
 * window. A test then puts an alert or sheet over it, usually taps a button by its title, and
 * compares the strings the shared delegate recorded with an expected list. The layout test instead
 * reads frames directly, so it must force layout before measuring.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/settings.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

// Puts the callbacks of both interfaces into one list, so a test can compare their order as well
// as their content.
class RecordingAlertDelegate : public AlertViewDelegate, public ActionSheetDelegate {
 public:
  void clickedButtonAtIndex(AlertView& a, int i) override { note("clicked", a.tag(), i); }
  void willDismissWithButtonIndex(AlertView& a, int i) override { note("will", a.tag(), i); }
  void didDismissWithButtonIndex(AlertView& a, int i) override { note("did", a.tag(), i); }
  void clickedButtonAtIndex(ActionSheet& s, int i) override { note("sheet", s.tag(), i); }
  std::vector<std::string> events;

 private:
  // An event reads "what tag:index": button 1 of an alert tagged 12 gives "clicked 12:1". Without
  // a setTag call the tag shows as 0.
  void note(const char* what, int64_t tag, int index) {
    events.push_back(std::string(what) + " " + std::to_string(tag) + ":" + std::to_string(index));
  }
};

class AlertTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
  }
  std::shared_ptr<ViewController> screen;
  // The fixture holds the strong reference, because an alert does not keep its delegate alive.
  std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
};

TEST_F(AlertTest, CancelIsIndexZeroAndTheOthersFollow) {
  // Cancel takes 0, the two others 1 and 2, so the button added later gets 3 and the count becomes
  // 4.
  AlertView withCancel("", "m", {}, "取消", {"确定", "重试"});
  EXPECT_EQ(withCancel.cancelButtonIndex(), 0);
  EXPECT_EQ(withCancel.firstOtherButtonIndex(), 1);
  EXPECT_EQ(withCancel.buttonTitleAtIndex(2), "重试");
  EXPECT_EQ(withCancel.addButtonWithTitle("更多"), 3);
  EXPECT_EQ(withCancel.numberOfButtons(), 4);
  // An index past the last button gives an empty title.
  EXPECT_EQ(withCancel.buttonTitleAtIndex(9), "");

  // With nullopt there is no cancel button: its index is -1 and the others start at 0.
  AlertView withoutCancel("t", "m", {}, std::nullopt, {"确定"});
  EXPECT_EQ(withoutCancel.cancelButtonIndex(), -1);
  EXPECT_EQ(withoutCancel.firstOtherButtonIndex(), 0);
  EXPECT_EQ(withoutCancel.buttonTitleAtIndex(0), "确定");
}

TEST_F(AlertTest, TappingAButtonTellsTheDelegateAndTakesTheAlertDown) {
  auto alert = std::make_shared<AlertView>("提示", "网络异常请稍候重试", delegate, "取消",
                                           std::vector<std::string>{"确定"});
  alert->setTag(12);
  // Watches the alert without owning it, so expiry after the tap shows that dismissal released the
  // last reference.
  std::weak_ptr<AlertView> weak = alert;
  alert->show();
  alert.reset();  // the alert window keeps a shown alert alive
  ASSERT_EQ(driver.alerts().size(), 1u);
  EXPECT_EQ(driver.frontAlert()->message(), "网络异常请稍候重试");
  EXPECT_TRUE(driver.isShowingText("网络异常请稍候重试"));

  ASSERT_TRUE(driver.tapAlertButton("确定")) << driver.dump();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"clicked 12:1", "will 12:1", "did 12:1"}));
  EXPECT_TRUE(driver.alerts().empty());
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(driver.isShowingText("网络异常请稍候重试"));
}

TEST_F(AlertTest, SeveralAlertsWaitBehindTheFrontOne) {
  auto first = std::make_shared<AlertView>("", "first", delegate, "确定");
  auto second = std::make_shared<AlertView>("", "second", delegate, "确定");
  first->setTag(1);
  second->setTag(2);
  first->show();
  second->show();
  // The list runs from back to front, so the alert shown last is at index 1.
  auto alerts = driver.alerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1], second);
  // A waiting alert still counts as visible, though its text is not on the screen.
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(driver.isShowingText("first"));  // hidden behind the front one

  // Both alerts have a button with this title; the tap goes to the front one, so tag 2 is reported
  // before tag 1.
  driver.tapAlertButton("确定");
  EXPECT_EQ(driver.frontAlert(), first);
  EXPECT_TRUE(driver.isShowingText("first"));
  driver.tapAlertButton("确定");
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"clicked 2:0", "will 2:0", "did 2:0",
                                                        "clicked 1:0", "will 1:0", "did 1:0"}));
}

TEST_F(AlertTest, DismissingInCodeSkipsTheClickAndAGoneDelegateHearsNothing) {
  auto alert =
      std::make_shared<AlertView>("", "m", delegate, "取消", std::vector<std::string>{"好"});
  alert->show();
  alert->dismissWithClickedButtonIndex(1, true);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"will 0:1", "did 0:1"}));
  EXPECT_FALSE(alert->isVisible());

  // The delegate is a temporary whose only owner ends with this statement.
  auto orphan =
      std::make_shared<AlertView>("", "m", std::make_shared<RecordingAlertDelegate>(), "取消");
  orphan->show();  // its delegate is already gone
  EXPECT_TRUE(driver.tapAlertButton("取消"));
  EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(AlertTest, AnAlertKeepsTouchesFromTheScreenBelow) {
  int taps = 0;
  auto button = std::make_shared<Button>(Rect{0, 0, 320, 100});
  button->addAction(kControlEventTouchUpInside, [&](Control&) { ++taps; });
  screen->view()->addSubview(button);
  auto alert = std::make_shared<AlertView>("", "m", delegate, "确定");
  alert->show();
  // The tap reports false when the button does not get it. The alert's delegate must stay silent
  // too: a blocked touch is not a button press.
  EXPECT_FALSE(driver.tap(button));
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(delegate->events.empty());
  driver.tapAlertButton("确定");
  EXPECT_TRUE(driver.tap(button));
  EXPECT_EQ(taps, 1);
}

// Whatever its message, at either screen height, and also when the message
// grows while the alert is up (a success joined to the note after it): the
// box lies within the window, its buttons show whole inside it, and its text
// shows whole or scrolls within the box down to its last line.
TEST_F(AlertTest, TheBoxFitsItsMessageAndNeverCutsAButton) {
  std::string longest;
  for (int i = 0; i < 60; ++i)
    longest += "保单号码第" + std::to_string(i) + "行未能同步，请稍候重试。";
  const std::string merged = "赠送成功，此设备无法发送短信，短信内容已复制";
  struct Case {
    const char* name;
    // An empty second message means the first one stays.
    std::string first, then;  // the message shown, then the one it becomes
    std::vector<std::string> others;
  };
  // The last column leaves out the cancel button, which each alert also has, so the rows show one,
  // one, two, one and three buttons.
  const std::vector<Case> cases = {
      {"short", "网络异常", "", {}},
      {"grown while up", "此设备无法发送短信，短信内容已复制", merged, {}},
      {"grown with two buttons", "确认删除？", merged + merged + merged, {"删除"}},
      {"taller than the screen", longest, "", {}},
      {"grown taller than the screen, three buttons", "提示", longest, {"重试", "详情"}},
  };
  for (const char* height : {"568", "480"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + height);
      resetUiForTest();
      // Set before the window is shown, so that the window comes up at the height under test.
      Settings::shared().set(setting::kScreenHeight, height);
      showWindow(screen);
      auto alert = std::make_shared<AlertView>("", c.first, delegate, "确定", c.others);
      alert->show();
      // Laying out before the message changes makes the next pass resize a box that already has a
      // size, not lay it out for the first time.
      Application::shared().layoutIfNeeded();
      if (!c.then.empty()) alert->setMessage(c.then);
      Application::shared().layoutIfNeeded();

      const Rect window = alert->superview()->bounds();
      const Rect box = alert->frame();
      EXPECT_GE(box.y(), window.y());
      EXPECT_LE(box.maxY(), window.maxY());
      for (int i = 0; i < alert->numberOfButtons(); ++i) {
        // Button frames are in the box's own coordinates, hence the limits of 0 and the box
        // height, while the box itself is measured against the window.
        const Rect b = alert->buttonAtIndex(i)->frame();
        EXPECT_GE(b.y(), 0) << i;
        EXPECT_LE(b.maxY(), box.height()) << i;
        EXPECT_GE(b.height(), 44) << i;
      }
      auto text = alert->textView();
      EXPECT_LE(text->frame().maxY(), alert->buttonAtIndex(0)->frame().y() + 0.01);
      const std::string& shown = alert->message();
      // Measured at the width the text wraps to. A message 100 high, for example, needs content at
      // least 120 high.
      const double needed = measureText(shown, Font::systemFont(13), AlertView::kWidth - 32).height;
      EXPECT_GE(text->contentSize().height, needed + 20);
      if (text->contentSize().height > text->bounds().height()) {
        // It scrolls, to its last line, only in a box as tall as the window
        // lets it be.
        EXPECT_GE(box.height(), window.height() - 2 * AlertView::kWindowMargin - 0.5);
        EXPECT_GE(text->bounds().height(), 44);
        // At the furthest offset, the offset plus the visible height must equal the content
        // height, or the last line could not be reached.
        text->setContentOffset(text->maximumContentOffset());
        EXPECT_NEAR(text->contentOffset().y + text->bounds().height(), text->contentSize().height,
                    0.5);
      }
      alert->dismissWithClickedButtonIndex(0, false);
      // Puts back the height that the action sheet test below counts on for its bottom edge.
      Settings::shared().set(setting::kScreenHeight, "568");
    }
  }
}

TEST_F(AlertTest, ActionSheetsNumberDestructiveFirstAndCancelLast) {
  // Numbered 相机 0, 相册 1, 取消 2: unlike in an alert, cancel comes last.
  auto sheet =
      std::make_shared<ActionSheet>("", delegate, "取消", "相机", std::vector<std::string>{"相册"});
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  sheet->setActionSheetStyle(ActionSheetStyle::BlackTranslucent);
  // The anchor ends at 524 + 44 = 568, the bottom of the screen.
  auto anchor = std::make_shared<View>(Rect{0, 524, 320, 44});
  screen->view()->addSubview(anchor);
  sheet->showInView(anchor);
  EXPECT_EQ(driver.frontActionSheet(), sheet);
  EXPECT_EQ(sheet->shownFromView(), anchor);
  EXPECT_EQ(sheet->frame().maxY(), 568);  // rises from the bottom of the screen
  // The alert tap helper also works on sheets. Only the click is recorded, since the recorder
  // overrides no dismissal callbacks for sheets.
  ASSERT_TRUE(driver.tapAlertButton("相册"));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"sheet 0:1"}));
  EXPECT_EQ(driver.frontActionSheet(), nullptr);
}

}  // namespace
}  // namespace platform::ui
