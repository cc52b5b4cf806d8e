// Screens made of an answer, opened while that answer fails (dropped, not
// readable, code 500, refused), at 568 and 480 points, and looked at by the
// screen check once the failure's alert is dismissed: each says why and
// offers to ask again (the check finds a screen whose answer failed that
// shows neither), and nothing else of the failed screen is unreadable.
#include <gtest/gtest.h>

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

// The fault of the shared way of failing with that name.
nlohmann::json faultOf(std::string_view way) {
  return testsupport::failedAnswers("", {way}).at(0).fault;
}

const nlohmann::json kDropped = faultOf("Dropped");
const nlohmann::json kUnreadable = faultOf("Unreadable");
const nlohmann::json kCode500 = faultOf("Code500");
const nlohmann::json kRefused = faultOf("Refused");

// A customer's details, asked for as the customer book asks when a row is tapped.
void askForCustomer(platform::ui::ViewController& screen) {
  auto customer = std::make_shared<Old_Prospective_CuModel>();
  customer->customerId = 1;
  customer->name = "张三";
  dynamic_cast<Revison_DetailCustomerController&>(screen).fetchCustomerInfo(customer, "5096", "0");
}

// The screens made of one answer, each failed every way: the policy pages;
// the product and message screens; the customer's bought policies and
// account, the older lists of offers and videos, the premium screens' lists
// and product definition; the inquiry and application management screens.
struct ScreenOfOneAnswer {
  const char* title;
  const char* className;
  const char* serviceCode;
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
      {"回访结果查询", "HuiFangResultViewController", "5060"},
  };
  return screens;
}

TEST_F(FailedScreens, SayWhyAndOfferToAskAgain) {
  std::vector<FailedRow> rows = {
      {"the customer book after an unreadable answer", "Revision_MyCustomerController", "5074",
       kUnreadable},
      {"个人信息 after code 500", "PersonalInfoViewController", "5002", kCode500},
      {"个人信息 after an unreadable answer", "PersonalInfoViewController", "5002", kUnreadable},
      {"the problem cases refused", "QuestionViewController", "5071", kRefused},
      {"the problem cases dropped", "QuestionViewController", "5071", kDropped},
      {"险种列表 after a dropped 5042", "KXInsuranceViewController", "5042", kDropped},
      {"the commission page after an unreadable 5095", "MyPerformanceController", "5095",
       kUnreadable},
      {"the team after code 500", "MyTeamController", "5016", kCode500},
      {"a pushed message dropped", "PushMessageViewController", "5041", kDropped},
      {"购买记录's first page dropped", "PurchaseRecordsController", "5033", kDropped},
      {"我的佣金 after a dropped 5051", "CommissionSummaryController", "5051", kDropped},
      {"我的佣金 after a refused 5051", "CommissionSummaryController", "5051", kRefused},
      {"我的佣金 after an unreadable 5051", "CommissionSummaryController", "5051", kUnreadable},
      {"队员业绩 after a dropped 5015", "TeamPerformanceController", "5015", kDropped},
      {"队员业绩 refused", "TeamPerformanceController", "5015", kRefused},
      {"a document dropped", "KnowledgeDetailViewController", "5055", kDropped},
      {"a document refused", "KnowledgeDetailViewController", "5055", kRefused},
      {"a document after an unreadable answer", "KnowledgeDetailViewController", "5055",
       kUnreadable},
      {"the library's first page dropped", "KnowledgeListViewController", "5054", kDropped},
      {"the library's first page refused", "KnowledgeListViewController", "5054", kRefused},
      {"the payouts of a year dropped", "Revision_CommissionListController", "5090", kDropped},
      {"the payouts of a year refused", "Revision_CommissionListController", "5090", kRefused},
      {"the payouts of a year after code 500", "Revision_CommissionListController", "5090",
       kCode500},
      {"a customer's details after a dropped 5096", "Revison_DetailCustomerController", "5096",
       kDropped, askForCustomer},
      {"a customer's details refused", "Revison_DetailCustomerController", "5096", kRefused,
       askForCustomer},
      {"a customer's details unreadable", "Revison_DetailCustomerController", "5096", kUnreadable,
       askForCustomer},
      {"a product list after a dropped 5012", "ProductListViewController", "5012", kDropped},
      {"a product list after code 500", "ProductListViewController", "5012", kCode500},
      {"the older commission page that does not load",
       "CommissionDetailController",
       "",
       {},
       [](platform::ui::ViewController& screen) {
         auto& page = dynamic_cast<CommissionDetailController&>(screen);
         page.setDetailUrl("file:///nonexistent/commissionDetail.html");
         page.fillDetailInfo(page.detailUrl());
       }},
  };
  // Each screen of one answer failed every way; the return-visit search
  // fails when the agent searches.
  const auto searchVisits = [this](platform::ui::ViewController& screen) {
    dynamic_cast<HuiFangResultViewController&>(screen).searchTF()->setText("王芳");
    ASSERT_TRUE(driver.tapText("查询"));
  };
  std::deque<std::string> states;
  for (const auto& screen : screensOfOneAnswer())
    for (const auto& way : testsupport::failedAnswers(""))
      rows.push_back({states.emplace_back(std::string(screen.title) + " " + way.name).c_str(),
                      screen.className, screen.serviceCode, way.fault,
                      std::string_view(screen.className) == "HuiFangResultViewController"
                          ? std::function<void(platform::ui::ViewController&)>(searchVisits)
                          : nullptr});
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
