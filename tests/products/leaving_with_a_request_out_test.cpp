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

class LeavingWithARequestOut : public screentest::ScreenTest,
                               public ::testing::WithParamInterface<FirstRequest> {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    // By class name, as a script opens them.
    registerAllScreens();
  }
};

TEST_P(LeavingWithARequestOut, ThePoppedScreensRequestIsCancelledAndItsAnswerReachesNothing) {
  const auto& row = GetParam();
  expectLeavingDropsFirstRequest(row.screen, row.setup, row.serviceCode);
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
