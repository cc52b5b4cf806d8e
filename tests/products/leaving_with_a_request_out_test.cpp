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

class LeavingWithARequestOut : public screentest::ScreenTest,
                               public ::testing::WithParamInterface<screentest::LeavingRow> {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    // By class name, as a script opens them.
    registerAllScreens();
  }
};

TEST_P(LeavingWithARequestOut, ThePoppedScreensRequestIsCancelledAndItsAnswerReachesNothing) {
  const auto& row = GetParam();
  expectLeavingDropsFirstRequest(row);
}

INSTANTIATE_TEST_SUITE_P(
    ProductsAndManage, LeavingWithARequestOut,
    ::testing::Values(
        screentest::LeavingRow{"CouponViewController", codes::kAgentCoupons},
        screentest::LeavingRow{"PurchaseRecordsController", codes::kGiftOrders},
        screentest::LeavingRow{"GetRecordsController", codes::kActivatedHandOuts},
        screentest::LeavingRow{"BuyInsuranceController", codes::kGiftProduct},
        screentest::LeavingRow{"PromotionListController", codes::kPromotions},
        screentest::LeavingRow{
            "ProductListViewController", codes::kProductList, {{"productType", "02"}}},
        screentest::LeavingRow{
            "PromotiondetailsViewController", codes::kPromotionDetail, {{"promotionsId", "301"}}},
        screentest::LeavingRow{
            "ProductDetailViewController", codes::kProductDetail, {{"productId", "1001"}}},
        screentest::LeavingRow{"MyPerformanceController", codes::kMyCommission},
        screentest::LeavingRow{"MyTeamController", codes::kMyTeam},
        screentest::LeavingRow{"Revision_CommissionListController", codes::kCommissionPayouts},
        screentest::LeavingRow{"CommissionSummaryController",
                               codes::kMonthCommission,
                               {{"commissionMonth", "2025-03"}}},
        screentest::LeavingRow{"MyConcessionViewController", codes::kCalculableProducts},
        screentest::LeavingRow{"KXVideoListViewController", codes::kLearningVideos},
        screentest::LeavingRow{
            "KnowledgeListViewController", codes::kLibraryDocuments, {{"docsType", "2103"}}},
        screentest::LeavingRow{
            "KnowledgeDetailViewController", codes::kLibraryDocument, {{"docsId", "1"}}},
        screentest::LeavingRow{
            "TeamPerformanceController",
            codes::kMemberPerformance,
            {{"agentId", "20301"}, {"agentName", "陈静"}, {"agentCode", "A1301"}}}),
    screentest::leavingRowName);

}  // namespace
