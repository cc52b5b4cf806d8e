// Leaving a customer screen while its first answer is still out: the request
// is cancelled in the layer, its overlay comes down, and when the answer
// comes after all the screen (still held, as an animation may hold it)
// changes nothing and shows no alert.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "customer_fixture.h"
#include "kit/net_activity.h"
#include "platform/net/answer_gate.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/service_codes.h"

namespace customertest {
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

class LeavingCustomerScreens : public CustomerScreenTest,
                               public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingCustomerScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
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

INSTANTIATE_TEST_SUITE_P(Customers, LeavingCustomerScreens,
                         ::testing::Values(Leaving{"MyCustomController", json::object(),
                                                   codes::kOnlineCustomers},
                                           Leaving{"AccountDetailViewController",
                                                   {{"userId", 1},
                                                    {"serverCode", codes::kOnlineCustomerPolicies},
                                                    {"paramModel", {{"name", "张三"}}}},
                                                   codes::kOnlineCustomerPolicies},
                                           Leaving{"Revision_PurchasedSController", json::object(),
                                                   codes::kPurchasedPolicies}),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
}  // namespace customertest
