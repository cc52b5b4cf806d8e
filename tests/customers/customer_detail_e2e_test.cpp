// The customer detail and the purchased policies against agentsim, opened
// from the customer book.
#include <algorithm>
#include <functional>

#include "customers/customer_fixture.h"
#include "customers/revision_my_customer_controller.h"
#include "customers/revision_purchased_s_controller.h"
#include "customers/revison_detail_customer_controller.h"
#include "platform/render/host_input.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "policy/policy_detail_vo_view_controller.h"
#include "policy/policy_screens.h"
#include "policy/policy_unit_view.h"
#include "service/data/data_base_shared_instance.h"
#include "support/failed_answers.h"

namespace customertest {
namespace {

// Drives the customer detail, the purchased policies and the policy detail by tapping through the
// real screens against a simulated service. SetUp opens the customer book, and the helpers go one
// screen deeper each: open reaches a customer's detail, openPolicies the policy list, openPolicy
// one policy. Each helper taps what is on top of the navigation stack, so a test that opens a
// second screen from the same place must pop the first one. The helpers return null when another
// screen came up, which is why the tests assert the result before using it. What the screens show
// is then compared with the request bodies the simulator received.
class CustomerDetailTest : public CustomerScreenTest {
 public:
  // A policy opens the policy area's detail, by class name.
  static void SetUpTestSuite() {
    // This static function hides the base's, so the base's has to be called by hand or its suite
    // setup would be skipped.
    CustomerScreenTest::SetUpTestSuite();
    registerPolicyScreens();
  }

 protected:
  // The URL opener is replaced before any screen opens, so a URL opened in a test goes to this
  // stub, which reports success. The fatal assertion on the book keeps the test body from running
  // without one.
  void SetUp() override {
    CustomerScreenTest::SetUp();
    platform::ui::Application::shared().setURLOpener([](const std::string&) { return true; });
    book = openBook();
    ASSERT_TRUE(book);
  }
  // Opens the detail of the named customer of the tab's table.
  std::shared_ptr<Revison_DetailCustomerController> open(int tab, const std::string& name) {
    // Tab 1 is taken as the one already shown, so only the others are tapped and waited for.
    if (tab != 1) {
      EXPECT_TRUE(driver.tap(book->RmObj()->viewWithTag(tab)));
      waitForAnswers();
    }
    auto table = tab == 1   ? book->oldCustomerT()
                 : tab == 2 ? book->NCustomerT()
                            : book->goalCustomerT();
    // Sections follow indexArr, and each entry is the key of its rows in listDataDic. The position
    // in indexArr is therefore the section, and the position in the list is the row, of the index
    // path tapped below.
    for (size_t s = 0; s < table->indexArr.size(); ++s) {
      const auto& rows = table->listDataDic.at(table->indexArr[s]);
      for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r]->name != name) continue;
        platform::ui::IndexPath path{static_cast<int>(s), static_cast<int>(r)};
        // The row may be far down the table, so it is brought to the middle without animation and
        // settled before its cell is asked for and tapped.
        table->scrollToRowAtIndexPath(path, platform::ui::TableViewScrollPosition::Middle, false);
        driver.settle();
        EXPECT_TRUE(driver.tap(table->cellForRowAtIndexPath(path)));
        waitForAnswers();
        return std::dynamic_pointer_cast<Revison_DetailCustomerController>(topOfStack());
      }
    }
    // This records a failure but does not stop the test; the null returned lets the caller's
    // assertion do that.
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // The purchased policies of the customer whose detail is shown, from its
  // detail tab's last row.
  std::shared_ptr<Revision_PurchasedSController> openPolicies(
      const std::shared_ptr<Revison_DetailCustomerController>& detail) {
    EXPECT_TRUE(driver.tap(detail->RmObj()->viewWithTag(2)));
    driver.settle();
    // The purchases row is last, whatever the number of rows above it: 11 rows give index 10, 10
    // rows give index 9.
    const int last = static_cast<int>(detail->detailT()->listDataArr.size()) - 1;
    detail->detailT()->scrollToRowAtIndexPath({0, last},
                                              platform::ui::TableViewScrollPosition::Middle, false);
    driver.settle();
    EXPECT_TRUE(driver.tap(detail->detailT()->cellForRowAtIndexPath({0, last})));
    waitForAnswers();
    return std::dynamic_pointer_cast<Revision_PurchasedSController>(topOfStack());
  }
  // The policy detail of the listed policy at row.
  std::shared_ptr<PolicyDetailVOViewController> openPolicy(
      const std::shared_ptr<Revision_PurchasedSController>& policies, int row) {
    // In this table each policy is a section with one row, so the row argument goes in as the
    // section: the third policy is {2, 0}.
    policies->myList()->scrollToRowAtIndexPath(
        {row, 0}, platform::ui::TableViewScrollPosition::Middle, false);
    driver.settle();
    EXPECT_TRUE(driver.tap(policies->myList()->cellForRowAtIndexPath({row, 0})));
    waitForAnswers();
    return std::dynamic_pointer_cast<PolicyDetailVOViewController>(topOfStack());
  }
  // Every text of the policy detail's groups, in order.
  static std::vector<std::string> groupTexts(const PolicyDetailVOViewController& screen) {
    std::vector<std::string> out;
    // The lambda calls itself, so it needs a named std::function captured by reference. A view's
    // own text is added before those of its subviews, which keeps the texts in view order.
    std::function<void(const platform::ui::View&)> walk = [&](const platform::ui::View& v) {
      if (auto label = dynamic_cast<const platform::ui::Label*>(&v)) out.push_back(label->text());
      for (const auto& child : v.subviews()) walk(*child);
    };
    // Only PolicyUnitView children of the scroll view are walked, so text elsewhere on the screen
    // cannot satisfy a check on the groups.
    for (const auto& child : screen.scrObj()->subviews())
      if (std::dynamic_pointer_cast<PolicyUnitView>(child)) walk(*child);
    return out;
  }
  static bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  static std::vector<std::string> labels(const Revision_DeCustomerT& table) {
    std::vector<std::string> out;
    for (const auto& [label, value] : table.listDataArr) out.push_back(label);
    return out;
  }
  // Returns the value of the first row with that label. A missing row gives "(none)", which a
  // failed comparison can tell from a row whose value is empty.
  static std::string value(const Revision_DeCustomerT& table, const std::string& label) {
    for (const auto& [l, v] : table.listDataArr)
      if (l == label) return v;
    return "(none)";
  }

  std::shared_ptr<Revision_MyCustomerController> book;
};

// Follows one customer of the first tab from the detail through the contact buttons and the
// purchases row to a policy, checking at each step that the data carried on is that of the screen
// before.
TEST_F(CustomerDetailTest, AnOldCustomersDetailContactsAndPurchasedPolicies) {
  auto detail = open(1, "单立新");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "客户详情");
  // The at call throws if the request was never sent, so the test fails here rather than on an
  // empty body.
  const auto body = receivedBodies("5096").at(0);
  EXPECT_TRUE(body["customerId"].is_number_integer());
  EXPECT_EQ(body.value("isKaiMen", ""), "0");
  auto basic = detail->basicT();
  EXPECT_EQ(labels(*basic), (std::vector<std::string>{"手机", "家庭电话", "邮箱", "生日"}));
  EXPECT_TRUE(driver.isShowingText("单立新"));
  EXPECT_TRUE(driver.isShowingText("先生"));
  const std::string mobile = value(*basic, "手机");
  // The size is fatal because the number builds the expected URLs below. It also catches a missing
  // row, as "(none)" has 6 characters.
  ASSERT_EQ(mobile.size(), 11u);
  EXPECT_EQ(detail->customer()->phone, mobile);

  // The contact buttons: the desktop takes the mail and the call; a text it
  // cannot send, and the person is told so. No button is silent.
  auto& application = platform::ui::Application::shared();
  std::vector<std::string> handedOut;
  application.setURLOpener([&](const std::string& url) {
    handedOut.push_back(url);
    return true;
  });
  // The shared application keeps one growing list of opened URLs, so its present length marks
  // where this test's own entries begin.
  const auto before = application.openedURLs().size();
  auto mobileCell =
      std::dynamic_pointer_cast<Revision_DecustomerCell>(basic->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(mobileCell);
  ASSERT_EQ(mobileCell->contactButtons().size(), 2u);
  std::vector<std::string> told;
  for (const auto& button : mobileCell->contactButtons()) {
    ASSERT_TRUE(driver.tap(button));
    // The message is read before the alerts are dismissed, and an empty string stands for no
    // alert. The list thus shows which button spoke: the first gives the text message notice, the
    // second gives nothing.
    told.push_back(alertMessages().empty() ? "" : alertMessages().back());
    dismissAlerts();
  }
  EXPECT_EQ(told, (std::vector<std::string>{"此设备无法发送短信", ""}));
  auto mailCell =
      std::dynamic_pointer_cast<Revision_DecustomerCell>(basic->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(mailCell && mailCell->contactButtons().size() == 1);
  ASSERT_TRUE(driver.tap(mailCell->contactButtons()[0]));
  EXPECT_TRUE(alertMessages().empty());
  const std::vector<std::string> opened(application.openedURLs().begin() + before,
                                        application.openedURLs().end());
  const std::string mail = value(*basic, "邮箱");
  // The two lists differ on purpose. The application records all three requests with "://", while
  // the opener gets only the call and the mail, written with a plain colon. The text message is
  // recorded but never handed out.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"sms://" + mobile, "tel://" + mobile, "mailto://" + mail}));
  EXPECT_EQ(handedOut, (std::vector<std::string>{"tel:" + mobile, "mailto:" + mail}));

  ASSERT_TRUE(driver.tap(detail->RmObj()->viewWithTag(2)));
  driver.settle();
  EXPECT_EQ(detail->detailT()->listDataArr.size(), 11u);
  // The table's data keeps the raw code "1"; the readable name is looked for on the screen
  // instead.
  EXPECT_EQ(value(*detail->detailT(), "证件类型"), "1");
  ASSERT_TRUE(driver.isShowingText("身份证"));
  detail->detailT()->scrollToRowAtIndexPath({0, 10}, platform::ui::TableViewScrollPosition::Middle,
                                            false);
  driver.settle();
  // In the desktop window the pointer is a hand over the purchases row only:
  // the detail rows above it are read, and a click on them does nothing.
  {
    platform::render::HostInput desktop;
    auto middleOf = [&](int row) {
      const auto cell = detail->detailT()->cellForRowAtIndexPath({0, row});
      // Converting to a null view gives window coordinates, which the pointer lookup needs; the
      // cell's own bounds would give a point relative to the cell.
      const auto r = cell->convertRect(cell->bounds(), nullptr);
      return platform::ui::Point{r.midX(), r.midY()};
    };
    // Row 9 must still have a cell after the scroll to row 10, since middleOf uses the cell
    // without checking it.
    ASSERT_TRUE(detail->detailT()->cellForRowAtIndexPath({0, 9}));
    EXPECT_EQ(desktop.pointerShapeAt(middleOf(9)), platform::render::PointerShape::Arrow);
    EXPECT_EQ(desktop.pointerShapeAt(middleOf(10)), platform::render::PointerShape::Hand);
    ASSERT_TRUE(driver.tap(detail->detailT()->cellForRowAtIndexPath({0, 9})));
    driver.settle();
    EXPECT_EQ(topOfStack(), detail);
  }
  ASSERT_TRUE(driver.tap(detail->detailT()->cellForRowAtIndexPath({0, 10})));
  waitForAnswers();
  auto policies = std::dynamic_pointer_cast<Revision_PurchasedSController>(topOfStack());
  ASSERT_TRUE(policies);
  EXPECT_EQ(policies->title(), "保单列表");
  waitForAnswers();
  ASSERT_EQ(policies->dataArr().size(), 3u);
  // The policies are asked for by phone number, so the number sent must be the one the detail
  // shows.
  EXPECT_EQ(receivedBodies("5097").at(0).value("telphone", ""), mobile);
  EXPECT_EQ(policies->myList()->frame().x(), 10);
  EXPECT_EQ(policies->myList()->rectForRowAtIndexPath({1, 0}).height(), 120);
  platform::render::writeScreenSnapshot(testing::TempDir() + "purchased_policies.png");
  ASSERT_TRUE(driver.tap(policies->myList()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  auto policy = std::dynamic_pointer_cast<PolicyDetailVOViewController>(topOfStack());
  ASSERT_TRUE(policy);
  EXPECT_EQ(policy->policyCode(), policies->dataArr()[0]->policyCode.value_or(""));
  ASSERT_TRUE(policy->paramVO());
  // Comparing the dictionaries checks every field they hold, whether or not the two screens share
  // one object.
  EXPECT_EQ(policy->paramVO()->toDictionary(), policies->dataArr()[0]->toDictionary());
}

// Opens one policy of each source, since the source decides which service is asked and how many
// groups are shown, then refuses the answer for a third policy.
TEST_F(CustomerDetailTest, APolicyOfEachSourceOpensItsDetailAndARefusedOneShowsNoData) {
  auto policies = openPolicies(open(1, "单立新"));
  ASSERT_TRUE(policies);
  ASSERT_EQ(policies->dataArr().size(), 3u);
  struct Case {
    int row;
    const char* source;
    const char* code;
    size_t groups;
  };
  // The first and third come from "10000", the second from "10001" (which
  // has the beneficiaries too).
  for (const auto& c : {Case{0, "10000", "5049", 3}, Case{1, "10001", "5050", 4}}) {
    const auto& listed = policies->dataArr()[c.row];
    ASSERT_EQ(listed->sourceId, c.source);
    auto policy = openPolicy(policies, c.row);
    ASSERT_TRUE(policy);
    SCOPED_TRACE(c.code);
    // The newest request is the one this tap sent, hence back. A listed policy without a code
    // would not equal the empty default, so it fails too.
    EXPECT_EQ(receivedBodies(c.code).back().value("policyCode", ""), listed->policyCode);
    EXPECT_TRUE(policy->scrObj()->superview());
    EXPECT_TRUE(policy->noDataView()->isHidden());
    size_t groups = 0;
    // Each comparison adds 1 for a group and 0 for any other subview.
    for (const auto& child : policy->scrObj()->subviews())
      groups += std::dynamic_pointer_cast<PolicyUnitView>(child) != nullptr;
    EXPECT_EQ(groups, c.groups);
    const auto texts = groupTexts(*policy);
    for (const char* text : {"保单信息", "险种信息", "投保人信息", "保单号", "投保人", "单立新"})
      EXPECT_TRUE(has(texts, text)) << text;
    EXPECT_TRUE(has(texts, listed->policyCode.value_or("?")));
    EXPECT_TRUE(has(texts, listed->productName.value_or("?")));
    // Checks both ways: the beneficiary group must be there with 4 groups and absent with 3.
    EXPECT_EQ(has(texts, "受益人信息"), c.groups == 4);
    // The policy list has to be on top again before the next policy is tapped.
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }

  // Row 2 has source "10000" and so asks 5049. The fault is set only now because the loop above
  // needed that same service to answer.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5049"}, {"fault", "refuse"}, {"message", "x"}}));
  auto refused = openPolicy(policies, 2);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->scrObj()->isHidden());
  EXPECT_FALSE(refused->noDataView()->isHidden());
  ASSERT_TRUE(kit::failureState(*refused).view());
  EXPECT_TRUE(kit::failureState(*refused).view()->isVisibleOnScreen());
}

TEST_F(CustomerDetailTest, AProspectHasTenDetailRowsAndATargetSixBasicRows) {
  auto prospect = open(2, "翟红");
  ASSERT_TRUE(prospect);
  // A customer of the second tab is loaded through 5076, whereas the first and third tabs use
  // 5096.
  EXPECT_EQ(receivedBodies("5076").size(), 1u);
  EXPECT_EQ(prospect->detailT()->listDataArr.size(), 10u);
  EXPECT_TRUE(driver.isShowingText("女士"));
  // Back to the book, whose tabs the next open call taps.
  stack()->popViewControllerAnimated(false);
  driver.settle();

  auto target = open(3, "欧建平");
  ASSERT_TRUE(target);
  // The flag is "1" for a target and "0" for a customer of the first tab, though both ask the same
  // service.
  EXPECT_EQ(receivedBodies("5096").back().value("isKaiMen", ""), "1");
  EXPECT_EQ(target->basicT()->listDataArr.size(), 6u);
  // The dividend of this target is 0.5: cut toward zero it shows "0".
  EXPECT_EQ(value(*target->basicT(), "可转万能账户分红金金额"), "0");
  EXPECT_EQ(value(*target->basicT(), "可转万能账户生存金金额"), "0");
  EXPECT_EQ(target->detailT()->listDataArr.size(), 11u);
  platform::render::writeScreenSnapshot(testing::TempDir() + "target_detail.png");
}

// The bought policies are their screen: after a dropped, unreadable, code-500
// or refused answer it says why over the no-data picture, and its retry
// lists the policies.
TEST_F(CustomerDetailTest, AFailedPolicyListSaysWhyAndTheRetryListsThePolicies) {
  // The detail is opened once and serves every round, so all the policy lists in this test are
  // opened from it.
  auto detail = open(1, "单立新");
  ASSERT_TRUE(detail);
  // The first callback opens the list for a given failure. The second receives that screen once it
  // should have recovered: three policies, the picture hidden and no alert left.
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::failedAnswers("网络异常"), "5097",
      [&](const testsupport::FailedAnswer&) {
        auto policies = openPolicies(detail);
        return policies;
      },
      [&](const auto& policies, const testsupport::FailedAnswer&) {
        EXPECT_EQ(policies->dataArr().size(), 3u);
        EXPECT_FALSE(policies->myList()->isHidden());
        EXPECT_TRUE(policies->noDataView()->isHidden());
        EXPECT_TRUE(alertMessages().empty());
        // Leaves the detail on top, as openPolicies starts by tapping its tab.
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

// A detail lost, the other tab chosen and the retry tapped: the rows of the
// tab shown come in place of the no-data picture, with no tap on a tab.
TEST_F(CustomerDetailTest, ARetriedDetailShowsTheRowsOfTheTabChosenMeanwhile) {
  // The drop applies once, so the first request is lost and the retry is answered.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5096"}, {"fault", "drop"}, {"times", 1}}));
  auto detail = open(1, "张伟");
  ASSERT_TRUE(detail);
  dismissAlerts();
  ASSERT_TRUE(detail->failedAnswer());
  // The tab is changed while no answer has come, so the retry must fill the tab chosen now and not
  // the one shown when the request failed.
  ASSERT_TRUE(driver.tap(detail->RmObj()->viewWithTag(2)));
  driver.settle();
  ASSERT_TRUE(driver.tapText("点击重试"));
  waitForAnswers();
  EXPECT_FALSE(detail->failedAnswer());
  EXPECT_FALSE(detail->noDataView()->isVisibleOnScreen()) << "暂无数据 over the answered detail";
  EXPECT_TRUE(detail->detailT()->isVisibleOnScreen());
  auto row = detail->detailT()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(row);
  const auto at = row->convertRect(row->bounds(), nullptr);
  // A table can count as visible with another view lying over it. Hit testing the middle of the
  // first row finds what a tap would reach, which may be a label inside the cell, so any
  // descendant of the row passes.
  const auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
  EXPECT_TRUE(hit && hit->isDescendantOf(row.get())) << "the detail tab's rows are covered";
  // Going back shows that the one retried answer serves both tabs and that only the chosen table
  // is visible.
  ASSERT_TRUE(driver.tap(detail->RmObj()->viewWithTag(1)));
  driver.settle();
  EXPECT_TRUE(detail->basicT()->isVisibleOnScreen());
  EXPECT_FALSE(detail->detailT()->isVisibleOnScreen());
}

// A refused answer leaves the detail open with the picture in place of the rows, and without an
// alert.
TEST_F(CustomerDetailTest, ARefusedDetailShowsTheNoDataPicture) {
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5096"}, {"fault", "refuse"}, {"message", "x"}}));
  auto detail = open(1, "张伟");
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->noDataView()->isHidden());
  // The basic table must not be in the view tree at all, which is stricter than being hidden.
  EXPECT_FALSE(detail->basicT()->superview());
  EXPECT_TRUE(driver.alerts().empty());
}

}  // namespace
}  // namespace customertest
