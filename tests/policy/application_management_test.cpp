// Application management by status and an application's progress detail,
// against agentsim as agent01 uses them (12 proposals, 25 application
// forms, 3 awaiting payment and 3 pre-collections unpaid, 1 pre-collection
// prepaid, 10 underwritten).
#include "kit/list_test_support.h"
#include "kit/net_activity.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/screen.h"
#include "policy/detail_insurance_controller.h"
#include "policy/insurance_cell.h"
#include "policy/insurance_management_view_controller.h"
#include "policy/policy_fixture.h"
#include "service/request/net_work_shared_instance.h"
#include "support/text_geometry.h"

namespace policytest {
namespace {

using nlohmann::json;

class ApplicationManagement : public PolicyScreenTest {
 protected:
  void SetUp() override {
    PolicyScreenTest::SetUp();
    screen = openScreen<InsuranceManagementViewController>("InsuranceManagementViewController");
    answer();
  }
  void tapTab(int64_t tab) {
    ASSERT_TRUE(driver.tap(screen->TopObj()->viewWithTag(tab)));
    answer();
  }
  // A pull-up, then the 2 s before it acts.
  void pullUp() {
    kittest::pullUp(driver, screen->proposal(), 90);
    driver.wait(2.1);
  }
  int shown() const { return screen->proposal()->numberOfSections(); }
  bool listOnScreen() const { return screen->proposal()->superview() != nullptr; }
  std::shared_ptr<InsuranceManagementViewController> screen;
};

TEST_F(ApplicationManagement, ShowsTenAtATimeWithABannerPerPullUp) {
  EXPECT_EQ(screen->title(), "投保管理");
  EXPECT_EQ(lastBody("5082"), (json{{"typeId", "1"}}));
  EXPECT_EQ(shown(), 10);
  EXPECT_EQ(screen->proposal()->proposalArr().size(), 12u);

  // A tap on the tab shown sends nothing.
  tapTab(1);
  EXPECT_EQ(receivedBodies("5082").size(), 1u);

  tapTab(2);
  EXPECT_EQ(lastBody("5082"), (json{{"typeId", "2"}}));
  EXPECT_EQ(screen->btnTag(), 2);
  EXPECT_EQ(shown(), 10);
  auto cell =
      std::dynamic_pointer_cast<InsuranceCell>(screen->proposal()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  const auto first = screen->proposal()->items()[0];
  EXPECT_EQ(cell->realName()->text(), first["realName"]);
  EXPECT_EQ(cell->premSum()->text(), first["premSum"]);
  EXPECT_EQ(cell->dueTime()->text(), first["dueTime"]);
  EXPECT_EQ(cell->frame().height(), InsuranceCell::kHeight);

  struct Step {
    int rows;
    const char* banner;
  };
  for (const Step& step :
       {Step{20, "加载了10条数据"}, Step{25, "所有数据加载完毕"}, Step{25, "所有数据加载完毕"}}) {
    SCOPED_TRACE(step.rows);
    pullUp();
    EXPECT_EQ(shown(), step.rows);
    auto banner = screen->label();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->text(), step.banner);
    EXPECT_EQ(screen->refreshControl()->refreshingDirection(), RefreshControl::kRefreshingNone);
    // Down in 1 s, 1 s on show, up in 1 s, then gone.
    driver.wait(0.4);
    EXPECT_EQ(banner->frame().y(), 0);
    if (step.rows == 20) keepScreen("policy-application-management-banner.png");
    driver.wait(2.7);
    EXPECT_FALSE(banner->superview());
  }
  EXPECT_EQ(receivedBodies("5082").size(), 2u);  // paging asks nothing

  // 6 awaiting payment; 1 prepaid; a status with none shows the no-data
  // picture, no alert; 10 underwritten, all shown at once.
  tapTab(3);
  EXPECT_EQ(shown(), 6);
  tapTab(4);
  EXPECT_EQ(shown(), 1);
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5082"},
                              {"fault", "answer"},
                              {"answer", {{"code", 200}, {"insuranceList", json::array()}}},
                              {"times", 1}}));
  tapTab(3);
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_FALSE(listOnScreen());
  EXPECT_FALSE(screen->noDataView()->isHidden());
  tapTab(5);
  EXPECT_TRUE(listOnScreen());
  EXPECT_TRUE(screen->noDataView()->isHidden());
  EXPECT_EQ(shown(), 10);
  pullUp();
  EXPECT_EQ(screen->label()->text(), "所有数据加载完毕");
  EXPECT_EQ(shown(), 10);
  // 12 proposals: the first pull-up adds the last 2.
  tapTab(1);
  pullUp();
  EXPECT_EQ(shown(), 12);
  EXPECT_EQ(screen->label()->text(), "所有数据加载完毕");
}

// Every shown application reads whole: the name shrinks instead of being cut,
// the product name starts level with its caption, nothing overlaps.
TEST_F(ApplicationManagement, EveryRowReadsWholeWithTheProductBesideItsCaption) {
  for (int64_t tab = 1; tab <= 5; ++tab) {
    tapTab(tab);
    for (const auto& shown : screen->proposal()->visibleCells()) {
      auto cell = std::dynamic_pointer_cast<InsuranceCell>(shown);
      ASSERT_TRUE(cell);
      SCOPED_TRACE(cell->realName()->text());
      EXPECT_TRUE(cell->realName()->adjustsFontSizeToFitWidth());
      EXPECT_EQ(screentest::cutTexts(*cell), std::vector<std::string>{});
      EXPECT_EQ(screentest::overlappingTexts(*cell), std::vector<std::string>{});
      double productTop = -1, captionTop = -1;
      for (const auto& text : screentest::drawnTexts(*cell)) {
        if (text.label == cell->productName()) productTop = text.rect.y();
        if (text.label == cell->productL()) captionTop = text.rect.y();
      }
      EXPECT_NEAR(productTop, captionTop, 1.5);
    }
  }
}

// A product name of three lines and more reads whole: its row grows and the
// due date moves down under it, nothing cut or run into.
TEST_F(ApplicationManagement, ALongProductNameReadsWholeAndItsRowGrows) {
  auto list = screen->proposal();
  ASSERT_FALSE(list->items().empty());
  const std::string names[] = {
      "安康终身重大疾病保险附加长期意外伤害医疗保险及住院津贴保险（2026版）",
      "畅行无忧意外伤害保险附加交通工具意外伤害保险附加意外伤害医疗保险附加住院津贴保险（尊享版）",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    list->items()[0]["productName"] = name;
    list->reloadData();
    driver.settle();
    auto& table = static_cast<platform::ui::TableView&>(*list);
    auto cell = std::dynamic_pointer_cast<InsuranceCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_GT(cell->productName()->frame().height(), 52) << "three lines at least";
    EXPECT_EQ(screentest::cutTexts(*cell), std::vector<std::string>{});
    EXPECT_EQ(screentest::overlappingTexts(*cell), std::vector<std::string>{});
    EXPECT_GE(cell->dueTime()->frame().y(), cell->productName()->frame().maxY());
    EXPECT_LE(cell->dueTime()->frame().maxY(), cell->bounds().height());
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), cell->bounds().height());
  }
}

TEST_F(ApplicationManagement, APullDownAsksAgainForTheTabShownAndStopsAtOnce) {
  tapTab(2);
  pullUp();
  ASSERT_EQ(shown(), 20);
  screen->proposal()->setContentOffset({0, 0});
  auto drag = driver.beginDrag(screen->proposal());
  drag.moveBy(0, 100);
  drag.release();
  driver.wait(1.9);
  EXPECT_EQ(receivedBodies("5082").size(), 2u);
  driver.wait(0.2);
  EXPECT_EQ(screen->refreshControl()->refreshingDirection(), RefreshControl::kRefreshingNone);
  answer();
  EXPECT_EQ(receivedBodies("5082").size(), 3u);
  EXPECT_EQ(lastBody("5082"), (json{{"typeId", "2"}}));
  EXPECT_EQ(shown(), 10);  // a new answer starts at the first ten again
}

TEST_F(ApplicationManagement, RefusalsFailuresAndLateAnswersOfAnotherTab) {
  // Refused without a text: the alert, then the failure state under the
  // tabs, which stay in reach.
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "5082"}, {"fault", "answer"}, {"answer", {{"code", 201}}}, {"times", 1}}));
  tapTab(2);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"获取列表失败!"});
  dismissAlerts();
  EXPECT_FALSE(listOnScreen());
  ASSERT_TRUE(screen->failedAnswer());
  EXPECT_EQ(screen->failedAnswer()->reason, "获取列表失败!");
  EXPECT_TRUE(driver.isShowingText("获取列表失败!"));
  EXPECT_GE(kit::failureState(*screen).view()->frame().y(), screen->TopObj()->frame().maxY());
  // The transport fails on another tab: the same, and the retry asks for
  // the tab shown.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5082"}, {"fault", "drop"}, {"times", 1}}));
  driver.wait(0.5);
  tapTab(3);
  EXPECT_FALSE(listOnScreen());
  expectSaysWhyAndAsksAgain(*screen, "网络异常", std::vector<std::string>{"网络异常"});
  EXPECT_EQ(lastBody("5082"), (json{{"typeId", "3"}}));
  EXPECT_TRUE(listOnScreen());
  EXPECT_EQ(shown(), 6);

  // Tab 5 shows; a pull-down's answer stalls, the agent moves to tab 2
  // meanwhile, which ends tab 5's request: its answer, let through late,
  // changes nothing.
  tapTab(5);
  ASSERT_EQ(shown(), 10);
  auto late = platform::AnswerGate::forFirst(platform::AnswerGate::serviceCodeIs("5082"));
  screen->proposal()->setContentOffset({0, 0});
  auto drag = driver.beginDrag(screen->proposal());
  drag.moveBy(0, 100);
  drag.release();
  driver.wait(2.05);
  ASSERT_TRUE(waitFor([&] { return late.holding() == 1; }));
  ASSERT_EQ(lastBody("5082"), (json{{"typeId", "5"}}));
  ASSERT_TRUE(driver.tap(screen->TopObj()->viewWithTag(2)));
  // Tab 2's answer comes; tab 5's request is no longer out.
  ASSERT_TRUE(
      waitFor([] { return NetWorkSharedInstance::sharedInstance().pendingRequestCount() == 0; }));
  late.open();
  answer();
  EXPECT_EQ(lastBody("5082"), (json{{"typeId", "2"}}));
  EXPECT_EQ(screen->btnTag(), 2);
  EXPECT_TRUE(listOnScreen());
  EXPECT_EQ(screen->proposal()->proposalArr().size(), 25u);
  EXPECT_TRUE(alertMessages().empty());
}

// The tabs stay live while a tab's list is asked for under the overlay: the
// tab the agent moves to ends the older tab's request, and its own waits
// behind the overlay in turn. A pull-down's pending step ends with its tab,
// and its header closes.
TEST_F(ApplicationManagement, AnotherTabEndsTheStalledTabsRequestAndItsPull) {
  auto& layer = NetWorkSharedInstance::sharedInstance();
  {
    auto held = platform::AnswerGate::forServiceCode("5082");
    ASSERT_TRUE(driver.tap(screen->TopObj()->viewWithTag(2)));
    ASSERT_TRUE(waitFor([&] { return held.holding() == 1; }));
    ASSERT_TRUE(session().netTip() && session().netTip()->isShowing());
    // Over the overlay, a tap on the content is the overlay's.
    const auto list = screen->view()->convertPoint({160, 200}, nullptr);
    EXPECT_TRUE(
        dynamic_cast<NetActivity*>(platform::ui::Application::shared().hitTest(list).get()));
    EXPECT_TRUE(driver.tap(screen->TopObj()->viewWithTag(3))) << "the tabs are covered";
    EXPECT_EQ(layer.pendingRequestCount(), 1u) << "tab 2's request is still out";
    EXPECT_TRUE(session().netTip() && session().netTip()->isShowing())
        << "tab 3's request does not wait behind the overlay";
    held.open();
    answer();
  }
  EXPECT_EQ(lastBody("5082"), (json{{"typeId", "3"}}));
  EXPECT_EQ(screen->btnTag(), 3);
  EXPECT_EQ(shown(), 6);
  EXPECT_TRUE(alertMessages().empty());

  // A pull-down on tab 3, and tab 4 before its step runs.
  const size_t asked = receivedBodies("5082").size();
  screen->proposal()->setContentOffset({0, 0});
  auto drag = driver.beginDrag(screen->proposal());
  drag.moveBy(0, 100);
  drag.release();
  driver.wait(1.0);
  ASSERT_EQ(screen->refreshControl()->refreshingDirection(), RefreshControl::kRefreshingTop);
  tapTab(4);
  driver.wait(InsuranceManagementViewController::kRefreshDelay);
  answer();
  EXPECT_EQ(screen->refreshControl()->refreshingDirection(), RefreshControl::kRefreshingNone);
  EXPECT_EQ(screen->proposal()->contentInset().top, 0) << "the pull's header stays open";
  ASSERT_EQ(receivedBodies("5082").size(), asked + 1) << "tab 3's pull asked after all";
  EXPECT_EQ(lastBody("5082"), (json{{"typeId", "4"}}));
}

TEST_F(ApplicationManagement, AnApplicationOpensItsProgressDetailInThreeTabs) {
  tapTab(2);
  const auto application = screen->proposal()->items()[0];
  screen->PR_tableView(*screen->proposal(), {0, 0});
  answer();
  auto detail = top<DetailInsuranceController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "投保进度详情");
  // The policy id as it came (a number here).
  EXPECT_EQ(lastBody("5083"), (json{{"typeId", "2"}, {"policyId", application["policyId"]}}));
  auto table = detail->basicInfo();
  ASSERT_TRUE(table->superview());
  ASSERT_EQ(table->numberOfSections(), 2);
  const auto& groups = detail->baseInfoArr();
  auto valueAt = [&](int section, int row) {
    return table->cellForRowAtIndexPath({section, row})->detailTextLabel()->text();
  };
  auto raw = [&](size_t group, size_t row) -> std::string {
    return groups[group]["rows"][row]["rowValue"];
  };
  auto sex = [](const std::string& v) { return v == "M" ? "男" : "女"; };
  EXPECT_EQ(valueAt(0, 0), raw(0, 0));
  EXPECT_EQ(valueAt(0, 1), sex(raw(0, 1)));
  EXPECT_EQ(valueAt(1, 1), sex(raw(1, 1)));
  EXPECT_EQ(valueAt(0, 3), raw(0, 3) + "类");
  EXPECT_EQ(valueAt(1, 3), raw(1, 3) + "类");
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame().height(), 40);
  keepScreen("policy-application-detail-basic.png");
  // A value takes the room its row name leaves and shrinks to fit it.
  auto readable = [&] {
    for (const auto& cell : table->visibleCells()) {
      EXPECT_TRUE(cell->detailTextLabel()->adjustsFontSizeToFitWidth());
      EXPECT_EQ(cell->detailTextLabel()->textAlignment(), platform::ui::TextAlignment::Right);
      EXPECT_EQ(screentest::cutTexts(*cell), std::vector<std::string>{});
      EXPECT_EQ(screentest::overlappingTexts(*cell), std::vector<std::string>{})
          << cell->textLabel()->text();
    }
  };
  readable();

  ASSERT_TRUE(driver.tap(detail->TopObj()->viewWithTag(2)));
  driver.settle();
  ASSERT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(valueAt(0, 0), raw(2, 0));
  keepScreen("policy-application-detail-products.png");
  readable();
  ASSERT_TRUE(driver.tap(detail->TopObj()->viewWithTag(3)));
  driver.settle();
  const auto& rows = groups[3]["rows"];
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(valueAt(0, static_cast<int>(i)), rows[i]["rowValue"]) << i;  // "M"/"F" unchanged
  keepScreen("policy-application-detail-particulars.png");
  readable();
  EXPECT_EQ(receivedBodies("5083").size(), 1u);
}

TEST(ApplicationProgressValues, TabOneNamesSexesAndClasses) {
  struct Case {
    int64_t tab;
    int row;
    json value;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {1, 3, "2", "2类"}, {1, 3, nullptr, ""}, {1, 3, 3, "3类"}, {1, 1, "F", "女"},
      {1, 0, "M", "男"},  {1, 2, "X", "X"},    {2, 1, "F", "F"}, {3, 3, "2", "2"},
      {3, 0, "M", "M"},   {2, 3, nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetailInsuranceController::shownValue(c.tab, c.row, c.value), c.shown)
        << c.tab << "/" << c.row << " " << c.value.dump();
}

class ApplicationDetail : public PolicyScreenTest {};

TEST_F(ApplicationDetail, MissingGroupsReadEmptyAndAnApplicationWithoutItsId) {
  // One group only: tab 1 shows the holder under its title; tab 2 the
  // no-data picture.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5083"},
                              {"fault", "answer"},
                              {"answer",
                               {{"code", 200},
                                {"rowGroup",
                                 {{{"groupTitle", "投保人信息"},
                                   {"rows", {{{"rowName", "姓名"}, {"rowValue", "王芳"}}}}}}}}},
                              {"times", 1}}));
  auto detail = openScreen<DetailInsuranceController>(
      "DetailInsuranceController", {{"proposalDic", {{"policyId", "300101"}}}, {"typeId", 1}});
  answer();
  EXPECT_EQ(lastBody("5083"), (json{{"typeId", "1"}, {"policyId", "300101"}}));
  EXPECT_TRUE(detail->basicInfo()->superview());
  EXPECT_EQ(detail->basicInfo()->numberOfRowsInSection(1), 0);
  ASSERT_TRUE(driver.tap(detail->TopObj()->viewWithTag(2)));
  driver.settle();
  EXPECT_FALSE(detail->basicInfo()->superview());
  EXPECT_FALSE(detail->noDataView()->isHidden());
  stack()->popViewControllerAnimated(false);
  driver.settle();

  // Without a policy id the member is left out; the server's refusal shows.
  detail = openScreen<DetailInsuranceController>(
      "DetailInsuranceController", {{"proposalDic", {{"realName", "王芳"}}}, {"typeId", 3}});
  answer();
  EXPECT_EQ(lastBody("5083"), (json{{"typeId", "3"}}));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"未查询到投保信息"});
  dismissAlerts();
  EXPECT_FALSE(detail->basicInfo()->superview());
  EXPECT_TRUE(driver.isShowingText("未查询到投保信息")) << "the failure state says why";
  stack()->popViewControllerAnimated(false);
  driver.settle();

  // A dropped answer: the alert, the failure state, and a retry that brings
  // the groups.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5083"}, {"fault", "drop"}, {"times", 1}}));
  detail = openScreen<DetailInsuranceController>(
      "DetailInsuranceController", {{"proposalDic", {{"policyId", "300101"}}}, {"typeId", 1}});
  answer();
  EXPECT_FALSE(detail->basicInfo()->superview());
  expectSaysWhyAndAsksAgain(*detail, "网络异常", std::vector<std::string>{"网络异常"});
  EXPECT_TRUE(detail->basicInfo()->superview());
  EXPECT_TRUE(detail->noDataView()->isHidden());
}

}  // namespace
}  // namespace policytest
