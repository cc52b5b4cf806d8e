// Screens walked as a person walks them, from their tab in the application
// as it starts, under its real tab bar, at the small screens' heights:
// what lies on top where a finger goes, and what each tap opens.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/app_screens.h"
#include "kit/net_activity.h"
#include "kit/qr_date_picker.h"
#include "kit/screen_registry.h"
#include "manage/commission_detail_controller.h"
#include "manage/commission_summary_controller.h"
#include "manage/team_performance_controller.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/render/screen_check.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "products/buy_insurance_controller.h"
#include "products/product_detail_view_controller.h"
#include "shell/tabbar_view.h"
#include "support/shell_fixture.h"

namespace {

constexpr int kServiceTabButton = 2;
constexpr int kManageTabButton = 3;

class TabWalks : public shelltest::ShellTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    registerAllScreens();
    platform::Settings::shared().set(platform::setting::kScreenHeight, std::to_string(GetParam()));
  }
  // What a finger put on the middle of the view lands on ("" when on it, or
  // on `within`, which holds it).
  static std::string coverOf(const platform::ui::View& view,
                             const platform::ui::View* within = nullptr) {
    const auto at = view.convertRect(view.bounds(), nullptr);
    auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
    if (hit && hit->isDescendantOf(within ? within : &view)) return "";
    return hit ? platform::ui::TestDriver::describe(*hit) : "nothing";
  }
};

// The month query pop-up over 我的佣金 opens once the page's first answer
// has come, so that no month goes during that wait, and the summary its
// commit opens has nothing over its rows: "查看详情 >>", tapped where a
// finger taps it, opens the month's detail page.
TEST_P(TabWalks, MyCommissionsSummaryLiesOpenAndItsLinkOpensTheDetail) {
  startServer();
  launchSignedIn();
  driver.settle();
  ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(kManageTabButton)));
  driver.settle();
  {
    auto held = platform::AnswerGate::forServiceCode("5095");
    std::string error;
    ASSERT_TRUE(kit::openScreen("CommissionPollView", nlohmann::json::object(), error)) << error;
    ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
    driver.settle();
    EXPECT_FALSE(driver.findByOutlet("commitButton")) << "the pop-up opened over the page's wait";
    held.open();
  }
  settleRequests();
  driver.settle();
  auto field = std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet("dateField"));
  ASSERT_TRUE(field);
  const std::string month = field->text();
  ASSERT_TRUE(driver.tap(driver.findByOutlet("commitButton"))) << driver.dump();
  settleRequests();
  driver.settle();
  auto summary = std::dynamic_pointer_cast<CommissionSummaryController>(topOfStack());
  ASSERT_TRUE(summary);
  int rows = 0;
  for (const auto& row : summary->view()->subviews()) {
    if (!row->isVisibleOnScreen()) continue;
    ++rows;
    EXPECT_EQ(coverOf(*row, summary->view().get()), "") << platform::ui::TestDriver::describe(*row);
  }
  EXPECT_GT(rows, 2);
  auto link = driver.findByText("查看详情 >>");
  ASSERT_TRUE(link);
  ASSERT_TRUE(driver.tap(link)) << driver.dump();
  driver.settle();
  auto detail = std::dynamic_pointer_cast<CommissionDetailController>(topOfStack());
  ASSERT_TRUE(detail) << driver.topScreenTitle();
  EXPECT_NE(detail->detailUrl().find("month=" + month), std::string::npos) << detail->detailUrl();
}

// A member's chart, opened from the manage tab as a script opens it: its
// three lines' values are drawn at the chart's own size (20 in the picture
// of twice the view's size, 10 points on the screen) beside their points,
// none over another label or a marker, none cut.
TEST_P(TabWalks, TeamPerformanceValuesReadAtTheChartsOwnSize) {
  startServer();
  launchSignedIn();
  driver.settle();
  ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(kManageTabButton)));
  driver.settle();
  std::string error;
  ASSERT_TRUE(kit::openScreen("TeamPerformanceController",
                              {{"agentId", "20301"}, {"agentName", "陈静"}, {"agentCode", "A1301"}},
                              error))
      << error;
  settleRequests();
  driver.settle();
  auto screen = std::dynamic_pointer_cast<TeamPerformanceController>(topOfStack());
  ASSERT_TRUE(screen);
  const auto& view = *screen->trendCharView();
  ASSERT_TRUE(view.image());
  ASSERT_TRUE(view.isVisibleOnScreen());
  auto chart = screen->trendChart();
  ASSERT_TRUE(chart);
  // Bitmap units to points on the screen.
  const double toScreen = view.frame().width() / view.image()->size().width;
  EXPECT_EQ(view.frame().height() / view.image()->size().height, toScreen);
  const platform::ui::Rect whole({0, 0}, chart->totalSize());
  const auto placed = chart->labels();
  std::vector<platform::ui::Rect> markers;
  for (const auto& line : chart->lines())
    for (const auto& p : line.geometry.points) markers.push_back({p.x - 8, p.y - 8, 16, 16});
  size_t values = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto& label = placed[i];
    if (label.line < 0) continue;
    ++values;
    SCOPED_TRACE(label.text);
    const auto& line = chart->lines().at(label.line).geometry;
    size_t at = 0;
    while (at < line.values.size() && line.values[at].text != label.text) ++at;
    ASSERT_LT(at, line.points.size());
    const auto point = line.points[at];
    // At 480 points the chart is 158 points high for three lines, and a
    // value may take a smaller size there.
    if (GetParam() >= 568)
      EXPECT_EQ(label.fontSize * toScreen, 10) << "drawn at " << label.fontSize;
    EXPECT_TRUE(whole.contains(label.box)) << "cut at " << label.box;
    // Read as its point's own: beside it, within two labels' height.
    EXPECT_LT(std::hypot(label.box.midX() - point.x, label.box.midY() - point.y),
              label.box.width() + 2 * label.box.height())
        << label.box << " strays from its point " << point;
    for (const auto& m : markers) EXPECT_FALSE(label.box.intersects(m)) << "over a marker";
    for (size_t j = 0; j < placed.size(); ++j)
      if (j != i) EXPECT_FALSE(label.box.intersects(placed[j].box)) << "over " << placed[j].text;
  }
  EXPECT_EQ(values, 36u) << "three lines of twelve months";
}

// 购买赠险 while its card on sale is on the way: the kit's wait overlay is
// drawn over the screen, as every screen's is, and a finger anywhere under
// it lands on the overlay, never on the screen's content; only the bar's
// back button is live. The card that comes lies open.
TEST_P(TabWalks, TheGiftPurchaseWaitsUnderTheKitsOverlay) {
  startServer();
  launchSignedIn();
  driver.settle();
  ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(kServiceTabButton)));
  driver.settle();
  std::shared_ptr<BuyInsuranceController> buy;
  const auto screen = platform::ui::Screen::main().bounds();
  {
    auto held = platform::AnswerGate::forServiceCode("5034");
    std::string error;
    ASSERT_TRUE(kit::openScreen("BuyInsuranceController", nlohmann::json::object(), error))
        << error;
    ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
    driver.settle();
    buy = std::dynamic_pointer_cast<BuyInsuranceController>(topOfStack());
    ASSERT_TRUE(buy);
    int drawn = 0;
    for (const auto& view : platform::ui::Application::shared().keyWindow()->subviews())
      if (dynamic_cast<NetActivity*>(view.get()) && view->presentationAlpha() > 0.01) ++drawn;
    EXPECT_EQ(drawn, 1) << "no overlay over the wait";
    std::vector<std::string> open;
    for (double y = 5; y < screen.height(); y += 10)
      for (double x = 5; x < screen.width(); x += 10) {
        auto hit = platform::ui::Application::shared().hitTest({x, y});
        bool covered = false;
        for (auto v = hit; v && !covered; v = v->superview())
          covered = dynamic_cast<NetActivity*>(v.get()) ||
                    dynamic_cast<platform::ui::NavigationBar*>(v.get());
        if (!covered && hit && hit->isDescendantOf(buy->view().get()))
          open.push_back(platform::ui::TestDriver::describe(*hit));
      }
    EXPECT_TRUE(open.empty()) << open.size() << " places of the screen lie open, the first "
                              << (open.empty() ? "" : open.front());
    driver.tapAt({screen.width() / 2, 64 + 252});  // where 立即购买 will be
    driver.settle();
    EXPECT_TRUE(alertMessages().empty()) << "a tap under the wait was answered";
    held.open();
  }
  settleRequests();
  driver.settle();
  EXPECT_TRUE(driver.tap(buy->buyButton())) << "the card came, its button is covered";
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请选择购买数量"});
  dismissAlerts();
}

// Product detail's tabs changed while its answers stall: each visit of the
// viewers' tab whose first page has not come asks for it once, a visit
// after it came asks nothing, and the page that comes at last is shown
// once. Counted in agentsim's request log.
TEST_P(TabWalks, TheViewersTabAsksOncePerVisitThatNeedsItsPage) {
  startServer();
  launchSignedIn();
  driver.settle();
  const struct {
    std::vector<std::string> stalled;
    std::vector<int> tabs;
    size_t asked;  // "5013" sent over the walk
  } walks[] = {
      {{"5013"}, {3, 1, 3}, 2},         {{"5013"}, {1, 3, 1, 3}, 2},
      {{"5013", "5027"}, {3, 1, 3}, 2}, {{"5013", "5027"}, {1, 3, 1, 3}, 2},
      {{"5027"}, {3, 1, 3}, 1},         {{"5027"}, {1, 3, 1, 3}, 1},
  };
  for (const auto& walk : walks) {
    std::string name;
    for (const auto& code : walk.stalled) name += code + " ";
    for (int tab : walk.tabs) name += std::to_string(tab);
    SCOPED_TRACE(name);
    const size_t before = receivedBodies("5013").size();
    std::shared_ptr<ProductDetailViewController> detail;
    {
      const auto stalled = walk.stalled;
      platform::AnswerGate held([stalled](const platform::HttpRequest& request) {
        for (const auto& code : stalled)
          if (platform::AnswerGate::serviceCodeIs(code)(request)) return true;
        return false;
      });
      std::string error;
      ASSERT_TRUE(kit::openScreen("ProductDetailViewController", {{"productId", "1001"}}, error))
          << error;
      driver.settle();
      detail = std::dynamic_pointer_cast<ProductDetailViewController>(topOfStack());
      ASSERT_TRUE(detail);
      const bool viewersStall = walk.stalled.front() == "5013";
      for (int tab : walk.tabs) {
        ASSERT_TRUE(driver.tap(detail->RmObj()->viewWithTag(tab))) << "tab " << tab;
        driver.settle();
        if (tab != 3) continue;
        // The page is out: held at the gate, or come.
        ASSERT_TRUE(waitFor([&] {
          driver.wait(0.05);
          return viewersStall ? held.holding() >= static_cast<int>(walk.stalled.size())
                              : !detail->footPrintObj()->ObjectArray().empty();
        })) << "the viewers' page at tab "
            << tab;
      }
      held.open();
    }
    settleRequests();
    driver.settle();
    const auto bodies = receivedBodies("5013");
    EXPECT_EQ(bodies.size() - before, walk.asked);
    for (size_t i = before; i < bodies.size(); ++i) EXPECT_EQ(bodies[i]["pageNo"], "1");
    ASSERT_TRUE(detail->footPrintObj());
    EXPECT_EQ(detail->footPrintObj()->ObjectArray().size(), 10u) << "the first page, once";
    EXPECT_TRUE(alertMessages().empty());
    dismissAlerts();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

// 新增客户's birthday wheel, opened at once and with the keys up for the
// name typed first: every row it draws lies whole in sight, none cut by the
// wheel's edge or the window's nor under the keys, as the screen check's
// cut rule reads them.
TEST_P(TabWalks, TheBirthdayWheelShowsWholeRows) {
  startServer();
  launchSignedIn();
  driver.settle();
  for (const bool keysUp : {false, true}) {
    SCOPED_TRACE(keysUp ? "with the keys up" : "at once");
    std::string error;
    ASSERT_TRUE(kit::openScreen("Revision_AddCustomerController", nlohmann::json::object(), error))
        << error;
    driver.settle();
    if (keysUp) {
      auto name = driver.find<platform::ui::TextField>(
          [](const platform::ui::TextField& f) { return f.placeholder() == "请输入"; });
      ASSERT_TRUE(name);
      ASSERT_TRUE(driver.typeInto(name, "王"));
      driver.settle();
    }
    auto row = driver.findByOutlet("birthday");
    ASSERT_TRUE(row);
    // Under the keys the person scrolls the form to the row first.
    for (auto* list = row->superviewPtr(); list; list = list->superviewPtr())
      if (auto* scroll = dynamic_cast<platform::ui::ScrollView*>(list)) {
        scroll->scrollRectToVisible(row->convertRect(row->bounds(), scroll), false);
        break;
      }
    driver.settle();
    ASSERT_TRUE(driver.tap(row)) << "the row lies under something";
    driver.settle();
    auto picker = driver.find<QRDatePicker>();
    ASSERT_TRUE(picker && picker->dimLayer()) << "no birthday wheel";
    int reach = 0;
    for (const auto& shown : picker->pickerView()->shownRows())
      reach = std::max(reach, std::abs(shown.offset));
    EXPECT_EQ(reach, 2) << "the band and two rows a side";
    for (const auto& finding : platform::render::checkScreen())
      if (finding.fault == platform::render::ScreenFault::TextCut ||
          finding.fault == platform::render::ScreenFault::UnderKeyboard)
        ADD_FAILURE() << platform::render::describe(finding);
    picker->QRDatepicker_Hidden();
    driver.settle();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
    dismissAlerts();
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, TabWalks, testing::Values(568, 480),
                         [](const testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param);
                         });

}  // namespace
