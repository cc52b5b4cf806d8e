// My commission, its payout history and a payout's detail page, as agent01
// uses them against agentsim.
#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "kit/share_view.h"
#include "manage/commission_list_cell.h"
#include "manage/local_date.h"
#include "manage/manage_screen_test.h"
#include "manage/my_performance_controller.h"
#include "manage/pinned_clock_suite.h"
#include "manage/revision_commission_detail_controller.h"
#include "manage/revision_commission_list_controller.h"
#include "platform/device/share_service.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/net/network_thread.h"
#include "platform/render/renderer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/md5.h"
#include "support/failed_answers.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

namespace {

using platform::ui::Rect;

using managetest::lastMonth;
using managetest::thisMonth;
using managetest::thisYear;

// The narrowest room, in points, between a caption and its figure on a
// commission page as drawn: in each line of the table (the text lines
// after the heading, `rows` of them), the widest blank run between inks.
double narrowestCaptionRoom(platform::ui::View& page, int rows) {
  auto picture = platform::render::snapshot(page, 1);
  if (!picture) return 0;
  const int width = picture->pixelWidth();
  const int height = picture->pixelHeight();
  auto ink = [&](int x, int y) {
    const auto c = picture->pixelAt(x, y);
    return c.alpha > 0.5 && 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue < 0.5;
  };
  // The bands of rows that hold ink: the lines of text.
  std::vector<std::pair<int, int>> lines;
  for (int y = 0; y < height; ++y) {
    bool any = false;
    for (int x = 0; x < width && !any; ++x) any = ink(x, y);
    if (!any) continue;
    if (!lines.empty() && lines.back().second == y - 1)
      lines.back().second = y;
    else
      lines.emplace_back(y, y);
  }
  if (static_cast<int>(lines.size()) < rows + 1) return 0;
  double narrowest = width;
  for (int line = 1; line <= rows; ++line) {
    const auto [top, bottom] = lines[static_cast<size_t>(line)];
    int lastInk = -1;
    int widest = 0;
    for (int x = 0; x < width; ++x) {
      bool any = false;
      for (int y = top; y <= bottom && !any; ++y) any = ink(x, y);
      if (!any) continue;
      if (lastInk >= 0) widest = std::max(widest, x - lastInk - 1);
      lastInk = x;
    }
    narrowest = std::min(narrowest, static_cast<double>(widest));
  }
  return narrowest;
}

class CommissionScreens : public managetest::PinnedClockSuite {
 protected:
  std::shared_ptr<MyPerformanceController> openCommission() {
    auto screen = openScreen<MyPerformanceController>("MyPerformanceController");
    waitForAnswers();
    return screen;
  }
  std::shared_ptr<MyPerformanceController> pushTeamMode(const std::string& member) {
    auto screen = std::make_shared<MyPerformanceController>();
    screen->setIsTeam(true);
    screen->setTeamM_UserId(member);
    stack()->pushViewController(screen, false);
    waitForAnswers();
    return screen;
  }
  std::shared_ptr<Revision_CommissionListController> openHistory() {
    auto mine = openCommission();
    if (!mine) return nullptr;
    EXPECT_TRUE(driver.tap(mine->historyRow()));
    waitForAnswers();
    return std::dynamic_pointer_cast<Revision_CommissionListController>(topOfStack());
  }
  void chooseYear(Revision_CommissionListController& list, int year) {
    ASSERT_TRUE(driver.tap(list.yearButton()));
    driver.settle();
    ASSERT_TRUE(list.yearDrop()->isUnwind());
    list.yearDrop()->table()->scrollToRowAtIndexPath(
        {0, thisYear() - year}, platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    ASSERT_TRUE(driver.tapText(std::to_string(year))) << driver.dump();
    waitForAnswers();
  }
  std::vector<std::string> cardMonths(Revision_CommissionListController& list) {
    std::vector<std::string> out;
    for (const auto& m : list.listDataArr()) out.push_back(m.moth.value_or("?"));
    return out;
  }
};

// The commission page is made of its answer: after a dropped, unreadable,
// code-500, refused or stalled one it says why over the empty figures, and its retry
// brings the figures.
TEST_P(CommissionScreens, AFailedAnswerSaysWhyAndTheRetryBringsTheFigures) {
  auto& settings = platform::Settings::shared();
  const std::string timeoutBefore = settings.text(platform::setting::kRequestTimeout);
  auto rows = testsupport::failedAnswers("网络异常");
  // An answer held past the request's time limit ends as a dropped one.
  rows.push_back({"Stalled", {{"fault", "stall"}, {"seconds", 5}}, "网络异常"});
  expectEachFailureSaysWhyAndAsksAgain(
      rows, "5095",
      [&](const testsupport::FailedAnswer&) {
        settings.set(platform::setting::kRequestTimeout, "0.5");
        auto screen = openCommission();
        settings.set(platform::setting::kRequestTimeout, timeoutBefore);
        return screen;
      },
      [&](const auto& screen, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(kit::failureState(*screen).view()->isVisibleOnScreen());
        EXPECT_EQ(screen->shouldCommL()->text(), "8650.50");
        EXPECT_TRUE(alertMessages().empty());
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

TEST_P(CommissionScreens, OwnModeShowsLastMonthsFiguresAndTheTrend) {
  auto screen = openCommission();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "我的佣金");
  EXPECT_EQ(screen->shouldCommL()->text(), "8650.50");
  EXPECT_EQ(screen->actualCommL()->text(), "7949.08");
  const auto bodies = receivedBodies("5095");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["userId"], "1024");
  EXPECT_TRUE(bodies[0].contains("month") && bodies[0]["month"].is_null());
  EXPECT_FALSE(bodies[0].contains("auserId"));

  // Layout: the history row ends 15 above the bottom, the chart reaches it.
  const double area = platform::ui::Screen::main().bounds().height() - 64;
  const double rowHeight = static_cast<double>(0.09f) * area;
  EXPECT_NEAR(screen->historyRow()->frame().y(), area - rowHeight - 15, 1e-6);
  EXPECT_NEAR(screen->historyRow()->frame().height(), rowHeight, 1e-6);
  EXPECT_EQ(screen->trendCharView()->frame().y(), 150);
  EXPECT_NEAR(screen->trendCharView()->frame().maxY(), screen->historyRow()->frame().y(), 1e-6);
  EXPECT_TRUE(driver.findByText("历史佣金查询"));
  EXPECT_EQ(screen->instructionView()->titleL()->text(), "佣金走势");

  // The chart: twelve months on the totals' axis, the line of the totals:
  // last month's point shows the figure of 上月应发, the same quantity.
  ASSERT_TRUE(screen->trendCharView()->image());
  const auto chart = screen->trendChart();
  ASSERT_TRUE(chart);
  const auto size = screen->trendCharView()->frame().size;
  EXPECT_EQ(chart->totalSize(), (platform::ui::Size{size.width * 2, size.height * 2}));
  ASSERT_EQ(chart->lines().size(), 1u);
  EXPECT_EQ(chart->lines()[0].geometry.points.size(), 12u);
  ASSERT_FALSE(chart->lines()[0].geometry.values.empty());
  EXPECT_NEAR(std::stod(chart->lines()[0].geometry.values.back().text),
              std::stod(screen->shouldCommL()->text()), 0.005)
      << "the chart and 上月应发 show one quantity";
  // The twelve months paid, up to last month.
  EXPECT_EQ(chart->canvas().xLabels.front().text, std::to_string(thisMonth()) + "月");
  EXPECT_EQ(chart->canvas().xLabels.back().text, std::to_string(lastMonth().month) + "月");
  EXPECT_EQ(chart->lines()[0].color, platform::ui::Color::rgb(0x3b, 0xdf, 0xbc));
  EXPECT_EQ(chart->axisColor(), platform::ui::Color::rgb(0x89, 0x7e, 0x72));
  EXPECT_GT(chart->maxValue(), 0);
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "my_commission.png"));
  // Coming back neither asks again nor redraws.
  EXPECT_TRUE(driver.tap(screen->historyRow()));
  waitForAnswers();
  stack()->popViewControllerAnimated(false);
  waitForAnswers();
  EXPECT_EQ(receivedBodies("5095").size(), 1u);
}

TEST_P(CommissionScreens, TheStripNeverEditsAndItsCloseButtonMovesTheContentUp) {
  auto screen = openCommission();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->topCloseF()->text(), "  数据根据本月实时承保情况统计,不作为核算依据");
  ASSERT_TRUE(driver.tap(screen->topCloseF()));
  EXPECT_FALSE(screen->topCloseF()->isFirstResponder());
  const auto row = screen->historyRow()->frame();
  ASSERT_TRUE(driver.tap(screen->topCloseF()->rightView()));
  driver.wait(0.6);
  EXPECT_FALSE(screen->topCloseF()->superview());
  EXPECT_EQ(screen->topView()->frame().y(), 0);
  EXPECT_EQ(screen->instructionView()->frame().y(), 80);
  EXPECT_EQ(screen->trendCharView()->frame().y(), 120);
  EXPECT_EQ(screen->historyRow()->frame(), row);
  // Another appearance keeps it closed.
  driver.tap(screen->historyRow());
  waitForAnswers();
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_FALSE(screen->topCloseF()->superview());
  EXPECT_EQ(screen->topView()->frame().y(), 0);
}

TEST_P(CommissionScreens, TeamModeAsksForTheMemberWithoutTheHistoryRow) {
  auto screen = pushTeamMode("20301");
  EXPECT_EQ(screen->title(), "队员佣金");
  EXPECT_FALSE(screen->historyRow());
  EXPECT_FALSE(driver.findByText("历史佣金查询"));
  const double area = platform::ui::Screen::main().bounds().height() - 64;
  EXPECT_EQ(screen->trendCharView()->frame().maxY(), area);
  const auto bodies = receivedBodies("5095");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["auserId"], "20301");
  EXPECT_TRUE(bodies[0]["month"].is_null());
  EXPECT_EQ(bodies[0]["userId"], "1024") << "the layer adds the agent's own id";
  EXPECT_NE(screen->shouldCommL()->text(), "");
  EXPECT_TRUE(alertMessages().empty());
}

TEST_P(CommissionScreens, RefusalsAndFailuresAlert) {
  const struct {
    nlohmann::json fault;
    std::string member;
    const char* alert;
  } cases[] = {
      {nullptr, "999999", "无权查看该业务员佣金"},
      {{{"serviceCode", "5095"}, {"fault", "refuse"}, {"message", "系统维护中"}},
       "20301",
       "系统维护中"},
      {{{"serviceCode", "5095"}, {"fault", "drop"}}, "20301", "网络异常"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    sim().clearFaults();
    if (!c.fault.is_null()) {
      ASSERT_TRUE(sim().setFault(c.fault));
    }
    auto screen = pushTeamMode(c.member);
    ASSERT_TRUE(waitFor([this] { return !alertMessages().empty(); }));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
    EXPECT_EQ(screen->shouldCommL()->text(), "");
    EXPECT_FALSE(screen->trendCharView()->image());
    dismissAlerts();
    stack()->popViewControllerAnimated(false);
  }
  sim().clearFaults();
  auto screen = pushTeamMode("20301");
  screen->didReceiveMemoryWarning();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"内存警告"});
  dismissAlerts();
}

TEST_P(CommissionScreens, ThePayoutHistoryByYear) {
  // The screen starts at the application's year, and agentsim pays out up to
  // its own month: both stand at the suite's clock.
  auto list = openHistory();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "佣金发放记录");
  const std::string year = std::to_string(thisYear());
  EXPECT_EQ(list->yearButton()->currentTitle(), year);
  EXPECT_EQ(list->yearButton()->superview(), stack()->navigationBar());
  auto bodies = receivedBodies("5090");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["year"], year);
  // This year's cards in the answer's order, one section each: the months
  // paid, the one under way not yet.
  const size_t paidThisYear = static_cast<size_t>(thisMonth() - 1);
  ASSERT_EQ(list->listDataArr().size(), paidThisYear);
  EXPECT_EQ(list->myList()->numberOfSections(), thisMonth() - 1);
  // The month last paid heads its year's cards, with the payable that My
  // Commission shows as last month's.
  constexpr const char* kLastMonthsPayable = "8650.50";
  if (paidThisYear > 0) {
    EXPECT_EQ(cardMonths(*list).front(), std::to_string(thisMonth() - 1));
    EXPECT_EQ(list->listDataArr().front().planSal.value_or("?"), kLastMonthsPayable);
  }

  // The drop-down: this year and the twenty before, newest first.
  ASSERT_TRUE(driver.tap(list->yearButton()));
  driver.settle();
  ASSERT_TRUE(list->yearDrop()->isUnwind());
  ASSERT_EQ(list->yearDrop()->list().size(), 21u);
  EXPECT_EQ(list->yearDrop()->list().front(), year);
  EXPECT_EQ(list->yearDrop()->list().back(), std::to_string(thisYear() - 20));
  EXPECT_EQ(list->yearDrop()->frame().height(), 100);
  // A touch on the screen closes it.
  list->touchesBegan({}, {});
  driver.settle();
  EXPECT_FALSE(list->yearDrop()->isUnwind());

  // An old year: the no-data picture, no alert, the cards kept.
  chooseYear(*list, thisYear() - 5);
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_FALSE(list->noDataView()->isHidden());
  EXPECT_FALSE(list->myList()->superview());
  EXPECT_EQ(list->listDataArr().size(), paidThisYear);
  // Then last year: its twelve cards.
  chooseYear(*list, thisYear() - 1);
  EXPECT_TRUE(list->noDataView()->isHidden());
  EXPECT_TRUE(list->myList()->superview());
  EXPECT_EQ(list->listDataArr().size(), 12u);
  if (paidThisYear == 0) {
    EXPECT_EQ(list->listDataArr().front().planSal.value_or("?"), kLastMonthsPayable);
  }
  auto card =
      std::dynamic_pointer_cast<CommissionListCell>(list->myList()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->monthL()->text(), "12");
  EXPECT_EQ(card->payAccountL()->text(), "工商银行 6222****0316");
  EXPECT_EQ(card->frame().height(), 210);
  EXPECT_EQ(card->frame().y(), 10);
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "commission_payouts.png"));
  EXPECT_EQ(list->yearButton()->currentTitle(), std::to_string(thisYear() - 1));
  // The year on show sends nothing.
  const size_t asked = receivedBodies("5090").size();
  chooseYear(*list, thisYear() - 1);
  EXPECT_EQ(receivedBodies("5090").size(), asked);
  EXPECT_EQ(asked, 3u);
  const std::string junePayable = list->listDataArr()[6].planSal.value_or("?");

  // A card opens its month's page; back sends nothing and keeps the year.
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&lines](const std::string& line) { lines.push_back(line); });
  list->myList()->scrollToRowAtIndexPath({6, 0}, platform::ui::TableViewScrollPosition::Top, false);
  driver.settle();
  ASSERT_TRUE(driver.tap(list->myList()->cellForRowAtIndexPath({6, 0})));
  driver.settle();
  auto detail = std::dynamic_pointer_cast<Revision_CommissionDetailController>(topOfStack());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "佣金详情");
  EXPECT_FALSE(list->yearButton()->superview()) << "only while the list is on top";
  const std::string digest = service::md5Hex("123456", false);
  const std::string address = sim().baseUrl() +
                              "/vek/servlet/commissionDetailV1?encryptpwd=" + digest +
                              "&agentId=1024&year=" + std::to_string(thisYear() - 1) + "&month=6";
  EXPECT_EQ(detail->returnShareUrlS(), address);
  EXPECT_EQ(detail->commissDetaWeb()->url(), address);
  ASSERT_TRUE(waitFor([&] { return !detail->commissDetaWeb()->isLoading(); }));
  driver.settle();
  EXPECT_NE(detail->commissDetaWeb()
                ->stringByEvaluatingJavaScript("document.body.innerText")
                .find(junePayable),
            std::string::npos)
      << "the page's figures are the card's";
  // Every caption keeps its room from its figure, the longest ("个人加扣款")
  // too: ten rows, captions to the pay account.
  EXPECT_GE(narrowestCaptionRoom(*detail->commissDetaWeb(), 10), 12);
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "commission_detail.png"));
  ASSERT_TRUE(detail->webNetTip());
  EXPECT_FALSE(detail->webNetTip()->isShowing());
  EXPECT_EQ(driver.findByOutlet("shareButton")->frame(),
            Rect(10, platform::ui::Screen::main().bounds().height() - 114, 300, 40));

  // The share hands title, text, link and thumbnail to the sharing service
  // (which holds only this test's shares).
  platform::device::ShareService::shared().reset();
  platform::Settings::shared().set(platform::setting::kWechatInstalled, "1");
  ASSERT_TRUE(driver.tap(driver.findByOutlet("shareButton")));
  driver.settle();
  auto panel = driver.find<ShareView>();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(driver.tap(panel->viewWithTag(ShareView::kFriendTag)));
  driver.settle();
  const auto& records = platform::device::ShareService::shared().records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].content.title, "佣金分享");
  EXPECT_EQ(records[0].content.text, "快来看看我的佣金明细，你也可以哦!");
  EXPECT_EQ(records[0].content.url, address);
  ASSERT_TRUE(records[0].content.thumbnail);
  EXPECT_EQ(records[0].content.thumbnail->name(), "share_yongjin.png");
  dismissAlerts();
  logSink.end();
  for (const auto& line : lines) EXPECT_EQ(line.find(digest), std::string::npos) << line;

  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(receivedBodies("5090").size(), asked);
  EXPECT_EQ(list->yearButton()->currentTitle(), std::to_string(thisYear() - 1));
  EXPECT_EQ(list->yearButton()->superview(), stack()->navigationBar());
}

// The payout history is made of its year's answer: a refused or dropped one
// alerts, then says why with a retry; the retry, or another year's answer,
// takes the failure away. A year that fails while a list shows says why over it.
TEST_P(CommissionScreens, AFailedYearSaysWhyUntilAYearIsAnswered) {
  const struct {
    const char* name;
    nlohmann::json fault;
    const char* reason;
    bool retry;  // before another year is chosen
  } rows[] = {
      {"refused, then another year",
       {{"fault", "refuse"}, {"message", "系统维护中"}},
       "系统维护中",
       false},
      {"dropped, then the retry", {{"fault", "drop"}}, "网络异常", true},
      {"dropped, then another year", {{"fault", "drop"}}, "网络异常", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    nlohmann::json fault = row.fault;
    fault["serviceCode"] = "5090";
    fault["times"] = 1;
    ASSERT_TRUE(sim().setFault(fault));
    auto screen = openCommission();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tap(screen->historyRow()));
    ASSERT_TRUE(waitFor([this] { return !alertMessages().empty(); }));
    driver.settle();
    auto list = std::dynamic_pointer_cast<Revision_CommissionListController>(topOfStack());
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->myList()->superview());
    const std::vector<std::string> alerts{row.reason};
    if (row.retry) {
      // This year again: its cards, or (on New Year's day) its no-data text.
      ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*list, row.reason, alerts));
      EXPECT_FALSE(kit::failureState(*list).view()->isVisibleOnScreen());
      EXPECT_NE(list->myList()->superview() != nullptr, !list->noDataView()->isHidden());
    } else {
      EXPECT_EQ(alertMessages(), alerts);
      dismissAlerts();
      ASSERT_TRUE(kit::failureState(*list).view());
      EXPECT_TRUE(kit::failureState(*list).view()->isVisibleOnScreen());
      EXPECT_TRUE(driver.isShowingText(row.reason));
    }
    chooseYear(*list, thisYear() - 1);
    EXPECT_FALSE(kit::failureState(*list).view()->isVisibleOnScreen());
    EXPECT_TRUE(list->myList()->superview());
    EXPECT_TRUE(list->noDataView()->isHidden());
    EXPECT_FALSE(list->listDataArr().empty());
    EXPECT_TRUE(alertMessages().empty());
    // Another year failing while the list shows: the reason over the list.
    ASSERT_TRUE(sim().setFault(fault));
    chooseYear(*list, thisYear() - 2);
    dismissAlerts();
    EXPECT_TRUE(kit::failureState(*list).view()->isVisibleOnScreen());
    EXPECT_TRUE(driver.isShowingText(row.reason));
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_P(CommissionScreens, LeavingTheDetailBeforeItsPageCameStopsTheLoad) {
  auto page = platform::AnswerGate::forUrlContaining("/vek/servlet/commissionDetail");
  auto detail = std::make_shared<Revision_CommissionDetailController>();
  CommissionListModel payout;
  payout.year = std::to_string(thisYear() - 1);
  payout.moth = "6";
  detail->setDataModel(payout);
  stack()->pushViewController(detail, false);
  driver.settle();
  EXPECT_EQ(detail->commissDetaWeb()->frame(),
            Rect(0, 0, 320, platform::ui::Screen::main().bounds().height() - 124));
  EXPECT_TRUE(detail->commissDetaWeb()->isLoading());
  stack()->popViewControllerAnimated(false);
  driver.settle();
  if (detail->webNetTip()) {
    EXPECT_FALSE(detail->webNetTip()->isShowing());
  }
  EXPECT_FALSE(detail->commissDetaWeb()->isLoading());
  page.open();
  settleRequests();
  EXPECT_FALSE(detail->commissDetaWeb()->isLoading()) << "the page that came late is not shown";
}

// The detail page is the whole screen: a page that does not come within
// its time limit (60 s without data, on the time-outs' clock moved by hand
// while the server holds the page) leaves the reason and "点击重试" in its
// place, never a blank screen, and the retry brings the figures.
TEST_P(CommissionScreens, AStalledDetailPageSaysWhyAndTheRetryBringsTheFigures) {
  auto clock = std::make_shared<platform::VirtualClock>(1000);
  platform::NetworkThread::setTimeOutClock(clock);
  struct RealTimeOuts {
    ~RealTimeOuts() { platform::NetworkThread::setTimeOutClock(nullptr); }
  } realTimeOuts;
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "commissionDetail"}, {"fault", "stall"}, {"seconds", 5}, {"times", 1}}));
  auto detail = std::make_shared<Revision_CommissionDetailController>();
  CommissionListModel payout;
  payout.year = std::to_string(thisYear() - 1);
  payout.moth = "6";
  detail->setDataModel(payout);
  stack()->pushViewController(detail, false);
  driver.settle();
  // The page's transfer is running: the network thread has passed its
  // start twice since it was asked for, and has a transfer to wait on.
  auto& network = platform::NetworkThread::shared();
  const uint64_t asked = network.wakeUps();
  ASSERT_TRUE(
      waitFor([&] { return network.wakeUps() >= asked + 2 && !network.asleepUntilWoken(); }));
  const struct {
    double seconds;  // since the page was asked for, on the time-outs' clock
    bool failed;
  } steps[] = {{59, false}, {61, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.seconds);
    clock->set(1000 + step.seconds);
    // Two whole checks after the move, or none left to make.
    const uint64_t checks = network.wakeUps();
    ASSERT_TRUE(
        waitFor([&] { return network.wakeUps() >= checks + 3 || network.asleepUntilWoken(); }));
    driver.settle();
    EXPECT_EQ(
        kit::failureState(*detail).view() && kit::failureState(*detail).view()->isVisibleOnScreen(),
        step.failed);
    EXPECT_EQ(detail->commissDetaWeb()->isLoading(), !step.failed);
  }
  ASSERT_TRUE(kit::failureState(*detail).view());
  EXPECT_TRUE(driver.isShowingText(Revision_CommissionDetailController::kPageFailedText));
  ASSERT_TRUE(detail->webNetTip());
  EXPECT_FALSE(detail->webNetTip()->isShowing());

  ASSERT_TRUE(driver.tapText("点击重试"));
  ASSERT_TRUE(waitFor([&] {
    driver.settle();
    return !detail->commissDetaWeb()->isLoading();
  }));
  driver.settle();
  EXPECT_FALSE(kit::failureState(*detail).view()->isVisibleOnScreen());
  const std::string text =
      detail->commissDetaWeb()->stringByEvaluatingJavaScript("document.body.innerText");
  EXPECT_NE(text.find("个人加扣款"), std::string::npos) << text;
  EXPECT_TRUE(alertMessages().empty());
  stack()->popViewControllerAnimated(false);
  driver.settle();
}

PINNED_CLOCK_SUITES(CommissionScreens);

}  // namespace
