// The older account detail against agentsim, opened as the older customer
// list and the product detail open it.
#include "customers/account_detail_view_controller.h"
#include "customers/customer_fixture.h"
#include "customers/user_view_record_cell.h"
#include "kit/table_view_class.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "policy/policy_detail_vo_view_controller.h"
#include "policy/policy_screens.h"
#include "support/failed_answers.h"

namespace customertest {
namespace {

class AccountDetailTest : public CustomerScreenTest {
 public:
  // A policy opens the policy area's detail, by class name.
  static void SetUpTestSuite() {
    CustomerScreenTest::SetUpTestSuite();
    registerPolicyScreens();
  }

 protected:
  std::shared_ptr<AccountDetailViewController> open(const std::string& code, int64_t userId) {
    auto screen = std::make_shared<AccountDetailViewController>();
    screen->setServerCode(code);
    screen->setUserId(userId);
    auto person = Old_Prospective_CuModel::model();
    person->name = "王建华";
    person->gender = "F";
    person->phone = "158-0066 0001";
    person->birthday = "1960-01-01";
    screen->setParamModel(person);
    stack()->pushViewController(screen, false);
    screen->requestCustomerInfo();
    waitForAnswers();
    return screen;
  }
  void loadMore(const std::shared_ptr<UIViewClass>& list) {
    list->tableClass()->loadMoreDataToTable();
    waitForAnswers();
  }
};

TEST_F(AccountDetailTest, FavouritesPageToTheirTotalAndARefusedPageIsAskedAgain) {
  auto screen = open("5004", 660001);
  EXPECT_EQ(screen->title(), "客户详情");
  const auto body = receivedBodies("5004").at(0);
  EXPECT_EQ(body.value("customerId", ""), "660001");
  EXPECT_EQ(body.value("realName", ""), "王建华");
  EXPECT_EQ(body.value("telphone", ""), "158-0066 0001");
  EXPECT_TRUE(driver.isShowingText("该客户没有购买任何保险"));
  EXPECT_TRUE(driver.isShowingText("王建华"));
  EXPECT_TRUE(driver.isShowingText("女"));

  ASSERT_TRUE(driver.tapText("客户收藏"));
  waitForAnswers();
  auto favourites = screen->customerObj();
  ASSERT_TRUE(favourites);
  EXPECT_EQ(favourites->ObjectArray().size(), 10u);
  EXPECT_EQ(receivedBodies("5025").at(0).value("pageNo", ""), "1");
  auto cell = std::dynamic_pointer_cast<UserViewRecordCell>(
      favourites->tableClass()->tableObj()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->title()->text(), "收藏日期");
  EXPECT_EQ(cell->money()->text(), "￥356.50");

  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "5025"}, {"fault", "refuse"}, {"message", "稍后再试"}, {"times", 1}}));
  loadMore(favourites);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"稍后再试"});
  dismissAlerts();
  EXPECT_EQ(favourites->pageNo(), 1);
  // A later page whose answer is lost says so, keeps the rows, and the next
  // pull-up asks for the same page.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5025"}, {"fault", "drop"}, {"times", 1}}));
  loadMore(favourites);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  EXPECT_EQ(favourites->ObjectArray().size(), 10u);
  EXPECT_EQ(favourites->pageNo(), 1);
  EXPECT_FALSE(screen->failedAnswer()) << "the rows stay in sight";
  loadMore(favourites);
  EXPECT_EQ(favourites->ObjectArray().size(), 20u);
  EXPECT_TRUE(favourites->hasLoadMoreFooter());
  loadMore(favourites);
  EXPECT_EQ(favourites->ObjectArray().size(), 23u);
  EXPECT_FALSE(favourites->hasLoadMoreFooter());
  const auto pages = receivedBodies("5025");
  ASSERT_GE(pages.size(), 4u);
  EXPECT_EQ(pages[pages.size() - 2].value("pageNo", ""), "2");
  EXPECT_EQ(pages.back().value("pageNo", ""), "3");

  // Shown again, the list comes back without a request.
  ASSERT_TRUE(driver.tapText("保单列表"));
  const size_t asked = receivedBodies("5025").size();
  ASSERT_TRUE(driver.tapText("客户收藏"));
  waitForAnswers();
  EXPECT_EQ(receivedBodies("5025").size(), asked);
}

// The policies make the screen: after a dropped, unreadable, code-500 or
// refused answer it says why, and its retry lists them. The favourites'
// first page, lost, says why the same way.
TEST_F(AccountDetailTest, AFailedPolicyListOrFirstFavouritesPageSaysWhyAndTheRetryLists) {
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::failedAnswers("网络异常"), "5053",
      [&](const testsupport::FailedAnswer&) {
        auto screen = open("5053", 670002);
        return screen;
      },
      [&](const auto& screen, const testsupport::FailedAnswer&) {
        EXPECT_EQ(screen->policyObj()->ObjectArray().size(), 2u);
        EXPECT_EQ(screen->policyNumberlabel()->text(), "2");
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
  auto screen = open("5004", 660001);
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5025"}, {"fault", "drop"}, {"times", 1}}));
  ASSERT_TRUE(driver.tapText("客户收藏"));
  waitForAnswers();
  ASSERT_NO_FATAL_FAILURE(
      expectSaysWhyAndAsksAgain(*screen, "网络异常", std::vector<std::string>{"网络异常"}));
  EXPECT_EQ(screen->customerObj()->ObjectArray().size(), 10u);
  EXPECT_EQ(receivedBodies("5025").back().value("pageNo", ""), "1");
}

// A lost first favourites page covers the favourites only: the panel, the
// option bar and the loaded 保单列表 stay in sight and in use, and the
// failure is met again, with its retry, back on 客户收藏.
TEST_F(AccountDetailTest, AFailedFavouritesPageCoversTheFavouritesOnly) {
  auto screen = open("5053", 670002);
  ASSERT_EQ(screen->policyObj()->ObjectArray().size(), 2u);
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5025"}, {"fault", "drop"}, {"times", 1}}));
  ASSERT_TRUE(driver.tapText("客户收藏"));
  waitForAnswers();
  dismissAlerts();
  ASSERT_TRUE(screen->failedAnswer());
  EXPECT_TRUE(isReadable("网络异常"));
  EXPECT_TRUE(isReadable("王建华")) << "the failure covers the panel";
  EXPECT_TRUE(driver.tapText("保单列表")) << "the failure covers the option bar";
  driver.settle();
  EXPECT_FALSE(screen->failedAnswer()) << "the policies shown owe no reason";
  const auto policies = screen->policyObj()->tableClass()->tableObj();
  auto first = policies->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  const auto at = first->convertRect(first->bounds(), nullptr);
  auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
  EXPECT_TRUE(hit && hit->isDescendantOf(first.get())) << "the policies are covered";

  ASSERT_TRUE(driver.tapText("客户收藏"));
  driver.settle();
  ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*screen, "网络异常", std::nullopt, "5025"));
  EXPECT_FALSE(screen->customerObj()->ObjectArray().empty()) << "the retry brought no page";
}

TEST_F(AccountDetailTest, AnOnlineCustomersPoliciesOpenThePolicyDetail) {
  auto screen = open("5053", 670002);
  auto policies = screen->policyObj();
  ASSERT_EQ(policies->ObjectArray().size(), 2u);
  EXPECT_EQ(screen->policyNumberlabel()->text(), "2");
  // The phone button calls the person: the address goes to the desktop's
  // opener (here the test's, which takes it).
  auto call = screen->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(call && call->customView());
  ASSERT_TRUE(driver.tap(call->customView()));
  EXPECT_EQ(platform::ui::Application::shared().openedURLs().back(), "tel://15800660001");
  EXPECT_TRUE(alertMessages().empty());
  dismissAlerts();
  ASSERT_TRUE(driver.tap(policies->tableClass()->tableObj()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  auto detail = std::dynamic_pointer_cast<PolicyDetailVOViewController>(topOfStack());
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->policyCode().empty());
}

TEST_F(AccountDetailTest, WithoutAServiceCodeNothingIsAskedAndTheFavouritesCanBeEmpty) {
  auto screen = open("", 670004);  // an online customer who keeps no product
  EXPECT_TRUE(receivedBodies("5004").empty());
  EXPECT_TRUE(receivedBodies("5053").empty());
  EXPECT_TRUE(driver.isShowingText("该客户没有购买任何保险"));
  ASSERT_TRUE(driver.tapText("客户收藏"));
  waitForAnswers();
  EXPECT_TRUE(driver.isShowingText("该客户没有收藏任何保险"));
}

}  // namespace
}  // namespace customertest
