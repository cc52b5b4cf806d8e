/*
 * Opens a screen while the simulated service refuses its requests, and checks that the refusal is
 * made known and that the screen still reads and works. The screen is looked at once with the
 * refusal showing and, if an alert came up, again after it is dismissed. Findings go back to the
 * caller as lines of text, while a wrong alert fails the running test directly.
 */
#include "screen_check_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/render/screen_layers.h"
#include "platform/ui/application.h"

namespace apptest {
namespace {

// The screens whose design answers a refusal of their first request without
// an alert, and what they show instead.
const std::map<std::string, const char*>& quietOnRefusal() {
  // Allocated on first use and never deleted, so no destructor runs at exit. Only the keys decide
  // anything here; the texts are for the reader.
  static const auto* table = new std::map<std::string, const char*>{
      {"CollectViewController", "the favourites list stays empty"},
      {"CouponViewController", "the wallet shows its empty state"},
      {"DepositPremiumListViewController", "the list shows its empty state"},
      {"DepositPremiumPolicyListViewController", "the list shows its empty state"},
      {"HuiFangFanKuiViewController", "the failure state says why"},
      {"KXRenewalViewController", "the message categories are only logged"},
      {"KXSaveDetailViewController", "the message categories are only logged"},
      {"LoginViewController", "the start-up version check is only logged"},
      {"MyCustomerViewController", "the message categories are only logged"},
      {"MyGreetingCardListViewController", "the list shows its empty state"},
      {"MyInformationListViewController", "the list shows its empty state"},
      {"PolicyDetailVOViewController", "the no-data picture shows"},
      {"QuestionViewController", "the list shows its empty state"},
      {"Revision_PurchasedSController", "the no-data picture shows"},
      {"VirelanPenViewController", "the message counts are only logged"},
  };
  return *table;
}

}  // namespace

// The refusal set below outlives the call that set it, so it is cleared here, before the base
// fixture tears down.
void ScreenCheckTable::TearDown() {
  sim().clearFaults();
  RegisteredScreenTest::TearDown();
}

std::vector<std::string> ScreenCheckTable::checkThroughARefusal(
    const std::string& className, const nlohmann::json& setup,
    const std::function<void(platform::ui::View&)>& plant) {
  // Counted before opening, so that requests from earlier in the test do not pass for this
  // screen's: 3 before and 4 after means it asked.
  const size_t before = receivedCodes().size();
  sim().setFault({{"serviceCode", "*"}, {"fault", "refuse"}, {"message", "暂无权限查询"}});
  auto screen = openAnswered(className, setup);
  if (!screen) return {};
  const bool asked = receivedCodes().size() > before;
  const bool alerted = !alertMessages().empty();
  // A screen that asked is told no, and says so, unless its design shows
  // the refusal otherwise.
  const bool quiet = quietOnRefusal().count(className) > 0;
  // An alert is wrong both on a screen that sent nothing and on one listed as quiet.
  EXPECT_EQ(alerted, asked && !quiet) << className
                                      << (alerted ? " showed an alert"
                                          : asked ? " sent a request and showed no alert"
                                                  : " sent nothing");
  // Planted after the alert was judged and before the check, so additions show up in the findings
  // without changing that expectation.
  if (plant) plant(*screen->view());
  driver.settle();
  std::vector<std::string> out = checkShown(className, kRefusal);
  if (alerted) {
    dismissAlerts();
    driver.settle();
    const auto left = alertMessages();
    EXPECT_TRUE(left.empty()) << className << ": the refusal's alert is still up (\""
                              << (left.empty() ? "" : left.front()) << "\")";
    for (auto& line : checkShown(className, kAfterTheRefusal)) out.push_back(std::move(line));
  }
  return out;
}

// Pending layout is finished first, so the layers are read from views in their final places.
const platform::ui::View* ScreenCheckTable::frontLayerShown() {
  platform::ui::Application::shared().layoutIfNeeded();
  return platform::render::ShownViews::ofScreen().frontLayer();
}

std::vector<std::string> ScreenCheckTable::unmetThroughARefusal() const {
  std::vector<std::string> out = unmetAllowances(kRefusal);
  for (auto& line : unmetAllowances(kAfterTheRefusal)) out.push_back(std::move(line));
  return out;
}

}  // namespace apptest
