// Registered screens with their pop-ups, sheets, pickers and overlays open,
// and in the states a person reaches by hand (a list pulled to its end, a
// field being edited), looked at by the screen check: the front layer reads
// and works, and every allowance named for one of these states is met.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/net_activity.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "screen_check_table.h"
#include "service/request/service_codes.h"

namespace {

class PopUps : public apptest::ScreenCheckTable {
 protected:
  // Pulls the screen's list up past its end until it has loaded every page.
  void pullToTheEnd() {
    auto tables = driver.findAllOf<platform::ui::TableView>();
    if (tables.empty()) return;
    auto table = tables.front();
    for (int pull = 0; pull < 4; ++pull) {
      driver.drag(table, 0, -400);
      driver.settle();
      settleRequests();
      driver.settle();
    }
    const double end = table->contentSize().height - table->bounds().height();
    if (end > 0) table->setContentOffset({0, end});
    driver.settle();
  }
  void tapAndSettle(std::string_view text) {
    EXPECT_TRUE(driver.tapText(text)) << text;
    driver.settle();
    settleRequests();
    driver.settle();
  }
};

struct Row {
  const char* state;  // as the allowances name it
  const char* className;
  std::function<void()> open;
};

TEST_F(PopUps, TheFrontLayerReadsAndWorks) {
  const std::vector<Row> rows = {
      {"drop-down list", "GetRecordsController", [this] { tapAndSettle("赠送记录"); }},
      {"quantity list", "BuyInsuranceController", [this] { tapAndSettle("请选择"); }},
      {"share panel", "ProductDetailViewController", [this] { tapAndSettle("推荐给客户"); }},
      {"action sheet", "MoreViewController", [this] { tapAndSettle("上传头像"); }},
      {"photo picker", "MoreViewController",
       [this] {
         tapAndSettle("上传头像");
         tapAndSettle("相册");
       }},
      {"list pulled to its end", "PurchaseRecordsController", [this] { pullToTheEnd(); }},
      {"feedback being typed", "FeedbackViewController",
       [this] {
         auto text = driver.find<platform::ui::TextView>();
         ASSERT_TRUE(text);
         ASSERT_TRUE(driver.tap(text));
         driver.typeText("保全变更的进度能否在列表里显示");
         driver.settle();
       }},
  };
  std::vector<std::string> findings;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    freshStack();
    ASSERT_TRUE(openAnswered(row.className, openerSetupOf(row.className))) << row.className;
    row.open();
    for (auto& line : checkShown(row.className, row.state)) findings.push_back(std::move(line));
    dismissAlerts();
    settleRequests();
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
  for (const Row& row : rows) {
    const auto unmet = unmetAllowances(row.state);
    EXPECT_TRUE(unmet.empty()) << joined(unmet);
  }
}

// While a screen's first request is out, the loading overlay lies over the
// window: the back button under it is out of reach as meant, not a bar
// item of no size, and the overlay's own text reads.
TEST_F(PopUps, TheLoadingOverlayIsTheFrontLayer) {
  auto gate = platform::AnswerGate::forServiceCode(service::codes::kGiftOrders);
  auto screen = openScreen("PurchaseRecordsController");
  ASSERT_TRUE(screen);
  driver.settle();
  ASSERT_TRUE(session().netTip() && session().netTip()->isShowing());
  const auto findings = checkShown("PurchaseRecordsController", "loading overlay");
  EXPECT_TRUE(findings.empty()) << joined(findings);
  gate.open();
  settleRequests();
}

}  // namespace
