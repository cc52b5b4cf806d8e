// Screens made of an answer, opened while that answer fails (dropped, not
// readable, code 500, refused), at 568 and 480 points, and looked at by the
// screen check once the failure's alert is dismissed: each says why and
// offers to ask again (the check finds a screen whose answer failed that
// shows neither), and nothing else of the failed screen is unreadable.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "customers/revison_detail_customer_controller.h"
#include "manage/commission_detail_controller.h"
#include "policy/hui_fang_result_view_controller.h"
#include "screen_check_table.h"
#include "service/data/data_base_shared_instance.h"
#include "support/failed_answers.h"

namespace {

class FailedScreens : public apptest::ScreenCheckTable {};

struct FailedRow {
  const char* state;
  const char* className;
  const char* serviceCode;  // "" for a screen that fails otherwise (then)
  nlohmann::json fault;
  std::function<void(platform::ui::ViewController&)> then = {};
};

// A customer's details, asked for as the customer book asks when a row is tapped.
void askForCustomer(platform::ui::ViewController& screen) {
  auto customer = std::make_shared<Old_Prospective_CuModel>();
  customer->customerId = 1;
  customer->name = "张三";
  dynamic_cast<Revison_DetailCustomerController&>(screen).fetchCustomerInfo(customer, "5096", "0");
}

// The return-visit search fails when the agent searches.
void searchVisits(platform::ui::ViewController& screen) {
  dynamic_cast<HuiFangResultViewController&>(screen).searchTF()->setText("王芳");
}

// The older commission page, whose page does not load.
void loadMissingPage(platform::ui::ViewController& screen) {
  auto& page = dynamic_cast<CommissionDetailController&>(screen);
  page.setDetailUrl("file:///nonexistent/commissionDetail.html");
  page.fillDetailInfo(page.detailUrl());
}

const std::vector<std::string_view> kEveryWay = {"Dropped", "Unreadable", "Code500", "Refused"};

// The screens made of one answer, each failed the ways named (every way
// unless named): the policy pages; the product and message screens; the
// customer's bought policies and account, the older lists of offers and
// videos, the premium screens' lists and product definition; the inquiry and
// application management screens; the book, the agent's own pages, the
// team, commission and library screens. A screen whose page fails another
// way than by its answer names no service code and no way.
struct ScreenOfOneAnswer {
  const char* title;
  const char* className;
  const char* serviceCode;
  std::vector<std::string_view> ways = kEveryWay;
  void (*then)(platform::ui::ViewController&) = nullptr;  // what brings the failure, past opening
  bool tapsSearch = false;                                // then the agent taps "查询"
};

const std::vector<ScreenOfOneAnswer>& screensOfOneAnswer() {
  static const std::vector<ScreenOfOneAnswer> screens = {
      {"保单详情", "PolicyDetailVOViewController", "5049"},
      {"问题件列表", "BaoDanProblemTableViewController", "5067"},
      {"产品详情", "ProductDetailViewController", "5027"},
      {"活动公告", "PromotionListController", "5019"},
      {"活动详情", "PromotiondetailsViewController", "5020"},
      {"赠送记录", "GetRecordsController", "5029"},
      {"优惠劵", "CouponViewController", "5017"},
      {"资讯列表", "MyInformationListViewController", "5087"},
      {"贺卡列表", "MyGreetingCardListViewController", "5087"},
      {"我的客户's categories", "MyCustomerViewController", "5035"},
      {"续期's categories", "KXRenewalViewController", "5035"},
      {"消息列表", "MessAgeViewController", "5036"},
      {"收藏", "CollectViewController", "5037"},
      {"保单列表", "Revision_PurchasedSController", "5097"},
      {"客户详情's policies", "AccountDetailViewController", "5053"},
      {"the offers' first page", "MyConcessionViewController", "5042"},
      {"the videos' first page", "KXVideoListViewController", "5048"},
      {"a product's trial form", "KXCalculationViewController", "5043"},
      {"保费预收's form", "DepositPremiumDetailViewController", "5043"},
      {"闪购's products", "DepositPremiumListViewController", "5080"},
      {"闪购's policies", "DepositPremiumPolicyListViewController", "5098"},
      {"the holder's accounts", "ConfirmPaymentController", "5081"},
      {"问题件详情", "BaoDanProblemViewController", "5068"},
      {"预约回访反馈", "HuiFangFanKuiViewController", "5062"},
      {"投保管理", "InsuranceManagementViewController", "5082"},
      {"投保进度详情", "DetailInsuranceController", "5083"},
      {"回访结果查询", "HuiFangResultViewController", "5060", kEveryWay, searchVisits, true},
      {"the customer book", "Revision_MyCustomerController", "5074", {"Unreadable"}},
      {"个人信息", "PersonalInfoViewController", "5002", {"Code500", "Unreadable"}},
      {"the problem cases", "QuestionViewController", "5071", {"Refused", "Dropped"}},
      {"险种列表", "KXInsuranceViewController", "5042", {"Dropped"}},
      {"the commission page", "MyPerformanceController", "5095", {"Unreadable"}},
      {"the team", "MyTeamController", "5016", {"Code500"}},
      {"a pushed message", "PushMessageViewController", "5041", {"Dropped"}},
      {"购买记录's first page", "PurchaseRecordsController", "5033", {"Dropped"}},
      {"我的佣金", "CommissionSummaryController", "5051", {"Dropped", "Refused", "Unreadable"}},
      {"队员业绩", "TeamPerformanceController", "5015", {"Dropped", "Refused"}},
      {"a document", "KnowledgeDetailViewController", "5055", {"Dropped", "Refused", "Unreadable"}},
      {"the library's first page", "KnowledgeListViewController", "5054", {"Dropped", "Refused"}},
      {"the payouts of a year",
       "Revision_CommissionListController",
       "5090",
       {"Dropped", "Refused", "Code500"}},
      {"a customer's details",
       "Revison_DetailCustomerController",
       "5096",
       {"Dropped", "Refused", "Unreadable"},
       askForCustomer},
      {"a product list", "ProductListViewController", "5012", {"Dropped", "Code500"}},
      {"the older commission page", "CommissionDetailController", "", {}, loadMissingPage},
  };
  return screens;
}

TEST_F(FailedScreens, SayWhyAndOfferToAskAgain) {
  std::vector<FailedRow> rows;
  std::deque<std::string> states;
  for (const auto& screen : screensOfOneAnswer()) {
    std::function<void(platform::ui::ViewController&)> then;
    if (screen.then)
      then = [this, &screen](platform::ui::ViewController& shown) {
        screen.then(shown);
        if (screen.tapsSearch) {
          ASSERT_TRUE(driver.tapText("查询"));
        }
      };
    if (screen.ways.empty())
      rows.push_back({screen.title, screen.className, screen.serviceCode, {}, then});
    for (const auto& way : testsupport::failedAnswers(""))
      if (std::find(screen.ways.begin(), screen.ways.end(), way.name) != screen.ways.end())
        rows.push_back({states.emplace_back(std::string(screen.title) + " " + way.name).c_str(),
                        screen.className, screen.serviceCode, way.fault, then});
  }
  std::vector<std::string> findings;
  for (const double height : {568.0, 480.0}) {
    for (const FailedRow& row : rows) {
      const std::string state = freshStackAt(height, row.state);
      SCOPED_TRACE(state);
      // The book shows what it keeps while its answer fails: none here.
      DataBaseSharedInstance::sharedInstance().clearFormAllInfoWith(
          DataBaseSharedInstance::kOldCustomers);
      // What the opener had, asked for before the server fails.
      const nlohmann::json setup = openerSetupOf(row.className);
      if (*row.serviceCode) {
        ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, row.serviceCode)));
      }
      auto screen = openAnswered(row.className, setup);
      ASSERT_TRUE(screen) << row.className;
      if (row.then) {
        row.then(*screen);
        EXPECT_TRUE(waitFor([&] {
          driver.settle();
          return screen->failedAnswer().has_value();
        }));
      }
      dismissAlerts();
      driver.settle();
      // The row reaches the state it names: the screen's answer failed.
      EXPECT_TRUE(screen->failedAnswer()) << row.className << " does not know its answer failed";
      for (auto& line : checkShown(row.className, state)) findings.push_back(std::move(line));
      sim().clearFaults();
      settleRequests();
    }
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

}  // namespace
