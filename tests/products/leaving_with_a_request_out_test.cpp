// The product and manage screens that ask the server as they open, each
// left while its first answer waits at the gate: the request goes with the
// screen (the layer no longer holds it, its overlay is down), and the
// answer that comes later reaches nothing, even while something else still
// holds the screen.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_screens.h"
#include "kit/net_activity.h"
#include "kit/ui_navigation_extends.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/navigation_controller.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/service_codes.h"
#include "support/screen_fixture.h"

namespace {

namespace codes = service::codes;

struct FirstRequest {
  const char* screen;
  nlohmann::json setup;
  const char* serviceCode;
};

void PrintTo(const FirstRequest& row, std::ostream* os) {
  *os << row.screen;
}

// The server refuses the held request: a refusal that reached the screen,
// or the refusal alert of a request still alive, would show this text.
constexpr const char* kLateRefusal = "迟到的答复";

class LeavingWithARequestOut : public screentest::ScreenTest,
                               public ::testing::WithParamInterface<FirstRequest> {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    // By class name, as a script opens them.
    registerAllScreens();
  }

 protected:
  void TearDown() override {
    sim().clearFaults();
    ScreenTest::TearDown();
  }
  static size_t layerPending() {
    return NetWorkSharedInstance::sharedInstance().pendingRequestCount();
  }
};

TEST_P(LeavingWithARequestOut, ThePoppedScreensRequestIsCancelledAndItsAnswerReachesNothing) {
  const auto& row = GetParam();
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", row.serviceCode}, {"fault", "refuse"}, {"message", kLateRefusal}}));
  stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
  driver.settle();
  const size_t before = layerPending();
  std::shared_ptr<platform::ui::ViewController> screen;
  {
    auto held = platform::AnswerGate::forServiceCode(row.serviceCode);
    screen = openScreen<platform::ui::ViewController>(row.screen, row.setup);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
    auto overlay = session().netTip();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_GT(layerPending(), before);

    stack()->popViewControllerAnimated(false);
    EXPECT_EQ(layerPending(), before) << "the layer no longer holds the screen's requests";
    EXPECT_FALSE(overlay->isShowing());

    // The screen is still held here: only leaving ends its requests.
    held.open();
    settleRequests();
    driver.settle();
  }
  EXPECT_EQ(alertMessages(), std::vector<std::string>{});
  EXPECT_EQ(layerPending(), before);
  std::weak_ptr<platform::ui::ViewController> gone = screen;
  screen.reset();
  driver.settle();
  EXPECT_TRUE(gone.expired());
}

INSTANTIATE_TEST_SUITE_P(
    ProductsAndManage, LeavingWithARequestOut,
    ::testing::Values(
        FirstRequest{"CouponViewController", nlohmann::json::object(), codes::kAgentCoupons},
        FirstRequest{"PurchaseRecordsController", nlohmann::json::object(), codes::kGiftOrders},
        FirstRequest{"GetRecordsController", nlohmann::json::object(), codes::kActivatedHandOuts},
        FirstRequest{"BuyInsuranceController", nlohmann::json::object(), codes::kGiftProduct},
        FirstRequest{"PromotionListController", nlohmann::json::object(), codes::kPromotions},
        FirstRequest{"ProductListViewController", {{"productType", "02"}}, codes::kProductList},
        FirstRequest{
            "PromotiondetailsViewController", {{"promotionsId", "301"}}, codes::kPromotionDetail},
        FirstRequest{"ProductDetailViewController", {{"productId", "1001"}}, codes::kProductDetail},
        FirstRequest{"MyPerformanceController", nlohmann::json::object(), codes::kMyCommission},
        FirstRequest{"MyTeamController", nlohmann::json::object(), codes::kMyTeam},
        FirstRequest{"Revision_CommissionListController", nlohmann::json::object(),
                     codes::kCommissionPayouts},
        FirstRequest{"CommissionSummaryController",
                     {{"commissionMonth", "2025-03"}},
                     codes::kMonthCommission},
        FirstRequest{"MyConcessionViewController", nlohmann::json::object(),
                     codes::kCalculableProducts},
        FirstRequest{"KXVideoListViewController", nlohmann::json::object(), codes::kLearningVideos},
        FirstRequest{
            "KnowledgeListViewController", {{"docsType", "2103"}}, codes::kLibraryDocuments},
        FirstRequest{"KnowledgeDetailViewController", {{"docsId", "1"}}, codes::kLibraryDocument},
        FirstRequest{"TeamPerformanceController",
                     {{"agentId", "20301"}, {"agentName", "陈静"}, {"agentCode", "A1301"}},
                     codes::kMemberPerformance}),
    [](const auto& info) { return std::string(info.param.screen); });

}  // namespace
