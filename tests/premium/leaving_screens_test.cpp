// Leaving a premium screen while its first answer is still out: the request
// is cancelled in the layer, its overlay comes down, and when the answer
// comes after all the screen (still held, as an animation may hold it)
// changes nothing and shows no alert.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "kit/net_activity.h"
#include "platform/net/answer_gate.h"
#include "premium/premium_screens.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/service_codes.h"
#include "support/screen_fixture.h"

namespace premiumtest {
namespace {

using nlohmann::json;
namespace codes = service::codes;

struct Leaving {
  const char* className;
  json setup;
  const char* firstCode;  // the request the screen sends as it opens
};

void PrintTo(const Leaving& row, std::ostream* os) {
  *os << row.className;
}

class LeavingPremiumScreens : public screentest::ScreenTest,
                              public ::testing::WithParamInterface<Leaving> {
 protected:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerPremiumScreens();
  }
};

TEST_P(LeavingPremiumScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
  const Leaving& row = GetParam();
  auto& layer = NetWorkSharedInstance::sharedInstance();
  const size_t before = layer.pendingRequestCount();
  auto held = platform::AnswerGate::forServiceCode(row.firstCode);
  auto screen = openScreen(row.className, row.setup);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
  EXPECT_GT(layer.pendingRequestCount(), before);
  driver.settle();  // laid out as it shows while it waits
  const std::string shown = platform::ui::TestDriver::dumpTree(*screen->view());

  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(layer.pendingRequestCount(), before) << "the layer still holds the request";
  auto overlay = session().netTip();
  EXPECT_FALSE(overlay && overlay->isShowing());

  held.open();
  settleRequests();
  driver.settle();
  EXPECT_EQ(platform::ui::TestDriver::dumpTree(*screen->view()), shown);
  EXPECT_TRUE(alertMessages().empty());
}

const json kProduct = {
    {"productId", 11148}, {"productName", "稳盈两全保险(万能型)"}, {"isPremToIns", "1"}};

INSTANTIATE_TEST_SUITE_P(
    Premium, LeavingPremiumScreens,
    ::testing::Values(
        Leaving{"KXInsuranceViewController", json::object(), codes::kCalculableProducts},
        Leaving{"KXCalculationViewController", kProduct, codes::kProductDefinition},
        Leaving{"DepositPremiumDetailViewController", kProduct, codes::kProductDefinition},
        Leaving{"DepositPremiumListViewController", json::object(), codes::kPrecollectProducts},
        Leaving{"DepositPremiumPolicyListViewController", json::object(),
                codes::kPrecollectPolicies},
        Leaving{"ConfirmPaymentController", {{"proVOObj", kProduct}}, codes::kHolderBankAccounts}),
    [](const auto& info) { return std::string(info.param.className); });

}  // namespace
}  // namespace premiumtest
