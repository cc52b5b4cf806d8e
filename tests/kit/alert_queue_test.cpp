// The application's one line of alerts and toasts, as a person meets it:
// one at a time, in the order of its causes; a success said with a note in
// one alert; a toast never dimmed under an alert.
#include "kit/alert_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/alerts.h"
#include "kit/tip_view.h"
#include "kit_test_support.h"
#include "platform/foundation/run_loop.h"
#include "support/driver_alerts.h"

namespace {

using namespace platform::ui;

// The main loop turns: what follows is another step.
void nextStep() {
  // Without this turn between them, a success and a note count as one step and are merged into a
  // single alert.
  platform::RunLoop::main().runFor(0);
}

class AlertLine : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    showWindow(screen);
    toast = TipView::make(Rect{60, 400, 200, 30});
    window_->addSubview(toast);
  }

  // Looks at the fixture's own toast only; a toast placed by showOnView is not seen here.
  bool toastShows() const { return !toast->isHidden(); }

  // What a person meets, in order: each alert in front ("alert: …", then
  // its first button pressed, which for a confirm is "取消") and each toast
  // ("toast: …", read until it goes). Nothing may show two at once.
  std::vector<std::string> meet() {
    std::vector<std::string> seen;
    // Each turn takes one alert, one toast or a short wait, and the bound ends the loop even if
    // the line never empties.
    for (int i = 0; i < 20; ++i) {
      auto alert = driver.frontAlert();
      if (alert && alert->isHidden()) alert = nullptr;
      EXPECT_FALSE(alert && toastShows()) << "the toast \"" << toast->tipContentLabel()->text()
                                          << "\" lies under \"" << alert->message() << "\"";
      if (alert) {
        seen.push_back("alert: " + alert->message());
        EXPECT_EQ(driver.alerts().size(), 1u) << "one alert at a time";
        // Pressing also runs the button's action, which may post further alerts for later turns to
        // meet.
        alert->pressButton(0);
        continue;
      }
      if (toastShows()) {
        const std::string text = toast->tipContentLabel()->text();
        seen.push_back("toast: " + text);
        // Waits at most 2.5 seconds (ten times 0.25). The text is compared because the next toast
        // may reuse the same view at once; without that, two toasts in a row would be recorded as
        // one.
        for (int step = 0; step < 10 && toastShows() && toast->tipContentLabel()->text() == text &&
                           !driver.frontAlert();
             ++step)
          driver.wait(0.25);
        continue;
      }
      if (kit::waitingAlerts().empty()) break;
      driver.wait(0.25);  // a placed toast may hold the front
    }
    return seen;
  }

  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
  std::shared_ptr<TipView> toast;
};

struct AlertRoad {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  // Posts its causes; nextStep() between two of them means
  // they happen in separate steps.
  std::function<void(AlertLine&, TipView&)> causes;
  // The whole sequence meet() must return, prefixes included; an extra or missing entry fails.
  std::vector<std::string> met;
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const AlertRoad& road, std::ostream* os) {
  *os << road.name;
}

class AlertRoads : public AlertLine, public ::testing::WithParamInterface<AlertRoad> {};

TEST_P(AlertRoads, APersonMeetsOneAtATimeInTheOrderOfTheirCauses) {
  const AlertRoad& road = GetParam();
  road.causes(*this, *toast);
  EXPECT_EQ(meet(), road.met);
  // Also catches a line still holding alerts when meet() ran out of turns.
  EXPECT_TRUE(kit::waitingAlerts().empty());
}

const AlertRoad kAlertRoads[] = {
    {"TwoNotesOfOneTapInTheirOrder",
     [](AlertLine&, TipView&) {
       // Two notes of one step stay two alerts; only a success is joined to a note.
       kit::showAlert("输入保费最低期交保费为10万元");
       kit::showAlert("输入保费必须为1000的整数倍");
     },
     {"alert: 输入保费最低期交保费为10万元", "alert: 输入保费必须为1000的整数倍"}},
    {"ASuccessAfterItsNoteGoesAtTheNotesHead",
     [](AlertLine&, TipView& toast) {
       kit::showAlert("此设备无法发送短信，短信内容已复制");
       toast.showWithTitle("赠送成功");
     },
     {"alert: 赠送成功，此设备无法发送短信，短信内容已复制"}},
    {"ASuccessShowingWhenItsNoteComesIsTakenIntoIt",
     [](AlertLine&, TipView& toast) {
       // The two successes are joined by "，", but "修改成功!" already ends in a mark, so the note
       // follows it without one.
       toast.showWithTitle("上传成功");
       toast.showWithTitle("修改成功!");
       kit::showAlert("短信内容已复制");
     },
     {"alert: 上传成功，修改成功!短信内容已复制"}},
    {"ASuccessOfAnEarlierStepHasItsTimeBeforeTheNote",
     [](AlertLine&, TipView& toast) {
       toast.showWithTitle("反馈成功");
       nextStep();
       kit::showAlert("网络异常");
     },
     {"toast: 反馈成功", "alert: 网络异常"}},
    {"AToastWaitsForTheAlertInFront",
     [](AlertLine&, TipView& toast) {
       // The two toasts come in separate steps while the alert is up, and the later one must not
       // replace the earlier.
       kit::showAlert("没有请求到内容");
       nextStep();
       toast.showWithTitle("修改成功");
       nextStep();
       toast.showWithTitle("上传成功");
     },
     {"alert: 没有请求到内容", "toast: 修改成功", "toast: 上传成功"}},
    {"AConfirmArrivingLaterWaitsForTheAlertInFront",
     [](AlertLine&, TipView&) {
       kit::showAlert("赠险成功，此设备无法发送短信，短信内容已复制");
       nextStep();
       // With confirmFirst, button 0 is the confirming one, so meet() runs the action and then
       // meets its alert.
       kit::showConfirm("新的活动通知", [] { kit::showAlert("打开了消息"); },
                        {.confirmFirst = true});
     },
     {"alert: 赠险成功，此设备无法发送短信，短信内容已复制", "alert: 新的活动通知",
      "alert: 打开了消息"}},
    {"AnActionsAlertFollowsTheAlertsAlreadyWaiting",
     [](AlertLine&, TipView&) {
       // The action runs only when the button is pressed; by then "第二条" is already waiting, so
       // "已刷新" goes behind it.
       kit::showAlertThen("预约成功", [] { kit::showAlert("已刷新"); });
       kit::showAlert("第二条");
     },
     {"alert: 预约成功", "alert: 第二条", "alert: 已刷新"}},
    {"ASuccessIsNotMergedIntoAQuestion",
     [](AlertLine&, TipView& toast) {
       // Both come in one step, as in the merging cases, yet the toast keeps its own turn because
       // a confirm follows.
       toast.showWithTitle("删除成功");
       kit::showConfirm("确认是否删除", [] {});
     },
     {"toast: 删除成功", "alert: 确认是否删除"}},
};

INSTANTIATE_TEST_SUITE_P(Roads, AlertRoads, ::testing::ValuesIn(kAlertRoads),
                         [](const ::testing::TestParamInfo<AlertRoad>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(AlertLine, ATestReadsTheAlertsWaitingAndAlertsReturnedWaitTheirTurn) {
  kit::showAlert("第一条");
  auto second = kit::showAlertThen("第二条", [] {});
  // The list holds the alert in front and those behind it, though the second is not yet visible.
  EXPECT_EQ(testsupport::alertMessages(driver), (std::vector<std::string>{"第一条", "第二条"}));
  EXPECT_FALSE(second->isVisible());
  testsupport::dismissAlerts(driver);
  EXPECT_TRUE(testsupport::alertMessages(driver).empty());
}

TEST_F(AlertLine, APlacedToastTakesItsTurnForItsWholeTime) {
  auto placed = TipView::make();
  kit::showAlert("请选择银行账户");
  nextStep();
  placed->showOnView(window_, 200, "验证码已经发送到手机,请注意查看。", false);
  EXPECT_TRUE(placed->isHidden()) << "not dimmed under the alert";
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  EXPECT_FALSE(placed->isHidden());
  // The toast's two seconds count from the moment the alert is dismissed, not from showOnView: it
  // still shows at 1.99 and is gone at 2.00.
  driver.wait(1.99);
  EXPECT_FALSE(placed->isHidden());
  driver.wait(0.01);
  EXPECT_TRUE(placed->isHidden());
}

TEST_F(AlertLine, TheApplicationsEndLeavesNothingWaiting) {
  kit::showAlert("一");
  kit::showAlert("二");
  toast->showWithTitle("成功");
  kit::endAlerts();
  EXPECT_TRUE(driver.alerts().empty());
  EXPECT_TRUE(kit::waitingAlerts().empty());
  EXPECT_FALSE(toastShows());
  // Ending clears what was in front and waiting but does not close the line: a later alert shows
  // as usual.
  kit::showAlert("三");
  EXPECT_EQ(testsupport::alertMessages(driver), std::vector<std::string>{"三"});
}

}  // namespace
