// The underwriting progress search, its list, the application form detail
// and the problem items, against agentsim as agent01 uses them.
#include <set>

#include "kit/list_test_support.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"
#include "policy/bao_dan_detail_view_controller.h"
#include "policy/bao_dan_problem_table_view_controller.h"
#include "policy/bao_dan_problem_view_controller.h"
#include "policy/cheng_bao_status_view_controller.h"
#include "policy/cheng_bao_tabke_view_controller.h"
#include "policy/inquiry_list.h"
#include "policy/policy_fixture.h"
#include "service/session/shared_instance.h"
#include "support/failed_answers.h"
#include "support/text_geometry.h"

namespace policytest {
namespace {

using nlohmann::json;

// Walks the agent's underwriting inquiry from the search form to the result list, the application
// detail and the problem items, against the simulated server. Screens are reached by taps, row
// selections or direct pushes, and checks look both at the screen on top of the stack and at the
// bodies the server received. Two objects travel by pointer: the criteria go from list to detail,
// and the detail's answer goes on to the problem screens, which write into it. Call answer() after
// an action that sends a request, and dismiss an alert before the next tap.
class UnderwritingProgress : public PolicyScreenTest {
 protected:
  // The form is open and settled before a test body runs, so a test that pushes its own screen
  // still has the search form beneath it.
  void SetUp() override {
    PolicyScreenTest::SetUp();
    search = openScreen<ChengBaoStatusViewController>("ChengBaoStatusViewController");
    driver.settle();
  }
  // A failed tap is only recorded here, because a function that returns a value cannot use
  // ASSERT_. Callers that go on to use the list therefore assert the result first.
  std::shared_ptr<ChengBaoTabkeViewController> searchAndList() {
    EXPECT_TRUE(driver.tap(outlet("searchBtn")));
    answer();
    return top<ChengBaoTabkeViewController>();
  }
  std::string labelText(platform::ui::View& root, const char* identifier) {
    for (const auto& v : root.subviews())
      if (v->restorationIdentifier() == identifier)
        if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v)) return label->text();
    return "<none>";
  }
  // The form opened by SetUp. It stays on the stack under whatever is pushed, so tests can pop
  // back to it and search again.
  std::shared_ptr<ChengBaoStatusViewController> search;
};

// Takes the untouched form through a refused blank code and the choice buttons, then restores the
// code and searches. The body at the end therefore shows the default dates and the choice the taps
// left behind.
TEST_F(UnderwritingProgress, SearchStartsWithTheAgentsCodeTwoMonthsAndNoEnd) {
  EXPECT_EQ(search->title(), "承保进度");
  EXPECT_EQ(search->daiMaTF()->text(), "A0001");
  EXPECT_EQ(search->startL()->text(), SharedInstance::LastMonth(2));
  EXPECT_EQ(search->endL()->text(), "无限制");
  keepScreen("policy-underwriting-search.png");

  // Blanks only: the alert, nothing sent.
  search->daiMaTF()->setText("  \n");
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写业务员代码"});
  dismissAlerts();
  // The form stops a code made only of blanks before any request. It does not trim other codes: "
  // A0001 " is sent with its spaces in the calendar test.
  EXPECT_TRUE(receivedBodies("5058").empty());

  // Every tap moves the choice, the selected one included.
  auto personal = search->choice().personalButton();
  auto associational = search->choice().associationalButton();
  EXPECT_TRUE(personal->isSelected());
  ASSERT_TRUE(driver.tap(associational));
  EXPECT_TRUE(associational->isSelected() && !personal->isSelected());
  // A second tap on the button already selected hands the selection back to the other one. The two
  // taps together leave personal selected, which is why the search below sends isPersonal true.
  ASSERT_TRUE(driver.tap(associational));
  EXPECT_TRUE(personal->isSelected() && !associational->isSelected());
  // The chosen tick is the filled one: its centre is orange.
  auto tick = search->choice().personalImageV()->image();
  auto blank = search->choice().associationalImageV()->image();
  ASSERT_TRUE(tick && blank);
  // Half the width serves as both x and y, so this takes the ticks to be square. Strong red with
  // little blue tells orange from white, whose blue would be high too; the unchosen tick must be
  // nearly transparent at the same point.
  const int mid = tick->pixelWidth() / 2;
  EXPECT_GT(tick->pixelAt(mid, mid).red, 0.8);
  EXPECT_LT(tick->pixelAt(mid, mid).blue, 0.3);
  EXPECT_LT(blank->pixelAt(mid, mid).alpha, 0.1);

  search->daiMaTF()->setText("A0001");
  auto list = searchAndList();
  ASSERT_TRUE(list) << driver.dump();
  // The whole body is compared, so an extra or a missing member fails as well. The end label's
  // "无限制" goes out as an empty endDate, and the first request asks for page 1.
  EXPECT_EQ(lastBody("5058"), (json{{"userAgentCode", "A0001"},
                                    {"isPersonal", true},
                                    {"startDate", SharedInstance::LastMonth(2)},
                                    {"endDate", ""},
                                    {"pageNo", 1}}));
  // The criteria the list holds never took the layer's credentials.
  EXPECT_FALSE(list->resouceDic()->contains("userId"));
  EXPECT_FALSE(list->resouceDic()->contains("password"));
}

// Goes through the "无限制" button once, then hands dates straight to the form's selectCalendarDate
// to see how they are rewritten for the label and the request.
TEST_F(UnderwritingProgress, CalendarOffersNoLimitAndDatesAreSentAsChosen) {
  ASSERT_TRUE(driver.tap(outlet("startBtn")));
  auto calendar = top<CalendarDatePickerViewController>();
  ASSERT_TRUE(calendar);
  // isStart remembers which button opened the calendar. selectCalendarDate receives only the date,
  // so this flag decides whether the start or the end is changed.
  EXPECT_TRUE(search->isStart());
  driver.wait(0.6);
  ASSERT_TRUE(calendar->longValideBut() && !calendar->longValideBut()->isHidden());
  EXPECT_EQ(calendar->longValideBut()->titleForState(platform::ui::kControlStateNormal), "无限制");
  ASSERT_TRUE(driver.tap(calendar->longValideBut()));
  driver.settle();
  EXPECT_EQ(search->startL()->text(), "无限制");

  // An end date earlier than nothing in particular: sent as chosen.
  search->selectCalendarDate("2026-3-05 00时");
  // The dashes and the hour are dropped and nothing is padded: "2026-3-05 00时" becomes the seven
  // characters "2026305", while "2020-01-01 00时" below becomes "20200101".
  EXPECT_EQ(search->startL()->text(), "2026305");
  ASSERT_TRUE(driver.tap(outlet("endBtn")));
  EXPECT_FALSE(search->isStart());
  top<CalendarDatePickerViewController>()->view();
  search->selectCalendarDate("2020-01-01 00时");
  // The date was given to the form directly, so the calendar is still on top and must be popped
  // before the form's search button can be tapped.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  search->daiMaTF()->setText(" A0001 ");
  searchAndList();
  const auto body = lastBody("5058");
  EXPECT_EQ(body["userAgentCode"], " A0001 ");
  EXPECT_EQ(body["startDate"], "2026305");
  // This end lies years before the start, and the search is sent all the same: the form does not
  // compare the two dates.
  EXPECT_EQ(body["endDate"], "20200101");
}

// The panel scrolls to its last row 管理机构; every value starts at one edge
// and no text is cut or drawn over another.
void expectEveryRowReadable(BaoDanDetailViewController& detail) {
  // A failed ASSERT_ leaves only this helper; the test that called it goes on.
  auto panel = std::dynamic_pointer_cast<platform::ui::ScrollView>(detail.resouceV());
  ASSERT_TRUE(panel) << "the panel scrolls";
  auto& root = *detail.view();
  const auto shown = screentest::frameIn(*panel, root);
  EXPECT_LE(shown.y() + shown.height(), root.bounds().height()) << "the panel ends on screen";
  // Scrolls to the bottom. Content 900 high in a panel of 600 gives an offset of 300; content of
  // 400 gives 0, since max keeps a short panel from a negative offset.
  panel->setContentOffset(
      {0, std::max(0.0, panel->contentSize().height - panel->bounds().height())});
  // Holds the distinct left edges of the values, so one shared edge leaves exactly one entry. A
  // panel without any values would leave none and fail too.
  std::set<double> valueEdges;
  bool lastRowShown = false;
  for (const auto& text : screentest::drawnTexts(*panel)) {
    const auto r = screentest::frameIn(*text.label, root);
    // Labels with a tag above 100 are the values. Their frames are taken in the root view's
    // coordinates, so nesting inside the panel does not alter the comparison.
    if (text.label->tag() > 100) valueEdges.insert(r.x());
    // The row must lie wholly between the panel's top and bottom after the scroll. If no label has
    // this text, the flag stays false and the check fails.
    if (text.label->text() == "管理机构")
      lastRowShown = r.y() >= shown.y() && r.y() + r.height() <= shown.y() + shown.height();
  }
  EXPECT_TRUE(lastRowShown);
  EXPECT_EQ(valueEdges.size(), 1u) << "every value starts at the same x";
  EXPECT_EQ(screentest::cutTexts(*panel), std::vector<std::string>{});
  EXPECT_EQ(screentest::overlappingTexts(*panel), std::vector<std::string>{});
  // Puts the panel back at its top, because a caller goes on to tap a label in it.
  panel->setContentOffset({0, 0});
}

// Loads page 1, has page 2 refused once and then delivered, and opens a row of page 2 to check
// what the detail asks for and which object it keeps.
TEST_F(UnderwritingProgress, ListPagesOpensDetailsAndProblemItemsSharingOneAnswer) {
  auto list = searchAndList();
  ASSERT_TRUE(list);
  auto container = list->classObj();
  EXPECT_EQ(container->ObjectArray().size(), 10u);
  EXPECT_TRUE(container->hasLoadMoreFooter());
  // pageNo is the page to ask for next, not the last one loaded: with the ten rows of page 1 shown
  // it is already 2.
  EXPECT_EQ(list->pageNo(), 2);
  keepScreen("policy-underwriting-list.png");
  auto table = container->tableClass()->tableObj();
  auto first = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->frame().height(), 194);
  EXPECT_EQ(labelText(*first->contentView(), "sendCode"),
            inquiry::rowAt(*container, 0)["sendCode"].get<std::string>());

  // A refused page keeps its number; the next pull asks for it again.
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "5058"}, {"fault", "refuse"}, {"message", "系统繁忙"}, {"times", 1}}));
  kittest::pullUp(driver, table, 80);
  driver.wait(2);
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"系统繁忙"});
  dismissAlerts();
  // The number moves on only when a page arrives. Had the refusal advanced it, the next pull would
  // ask for page 3 and rows 11 to 20 would never be listed.
  EXPECT_EQ(list->pageNo(), 2);
  kittest::pullUp(driver, table, 80);
  driver.wait(2);
  answer();
  EXPECT_EQ(lastBody("5058")["pageNo"], 2);
  EXPECT_EQ(container->ObjectArray().size(), 20u);
  EXPECT_EQ(list->pageNo(), 3);

  // Row 12 (page 2) asks "5059" with the criteria, page 2 and its number.
  const std::string sendCode = inquiry::rowAt(*container, 11)["sendCode"];
  // Row index 11 is the twelfth row; with ten rows a page it belongs to page 2. The list's own
  // counter is 3 by now, so the page sent must come from the row and not from the counter.
  list->didSelectRowAtIndexPath(*table, {0, 11});
  answer();
  const auto body = lastBody("5059");
  EXPECT_EQ(body["pageNo"], 2);
  EXPECT_EQ(body["sendCode"], sendCode);
  EXPECT_EQ(body["userAgentCode"], "A0001");
  auto detail = top<BaoDanDetailViewController>();
  ASSERT_TRUE(detail) << driver.dump();
  EXPECT_EQ(detail->title(), "投保单详情");
  // Reached from the list, the detail needs no search bar, and the panel moves up to y 0 in its
  // place.
  EXPECT_TRUE(detail->searchV()->isHidden());
  EXPECT_EQ(detail->resouceV()->frame().y(), 0);
  EXPECT_EQ(labelText(*detail->resouceV(), "sendCode"), sendCode);
  EXPECT_EQ(detail->parameterDic(), list->resouceDic()) << "the criteria object itself";
  keepScreen("policy-application-detail.png");
  expectEveryRowReadable(*detail);
}

// agentsim's first application of agent01 has no problem items and is its
// own (selfpolFlag "Y", assign false); the second has two problem items.
constexpr const char* kWithoutProblems = "10202600100231";
constexpr const char* kWithProblems = "10202601100268";

// Opens the detail without the list, searches three times, and follows the problem link. The
// checks keep two objects apart: parameterDic, which the searches leave alone, and resouceDic, the
// answer shared with the problem screens.
TEST_F(UnderwritingProgress, QuickSearchDetailAndProblemItemsShareOneAnswer) {
  auto detail = std::make_shared<BaoDanDetailViewController>();
  // Set before the push, these two give the screen its visible search bar with the number already
  // in the field.
  detail->setIsSingle(true);
  detail->setParameterDic(json{{"sendCode", kWithoutProblems}});
  push(detail);
  EXPECT_EQ(detail->searchTF()->text(), kWithoutProblems);
  EXPECT_FALSE(detail->searchV()->isHidden());
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  EXPECT_EQ(labelText(*detail->resouceV(), "sendCode"), kWithoutProblems);
  EXPECT_EQ(detail->selfpolL()->text(), "是");
  EXPECT_EQ(detail->assignL()->text(), "否");
  EXPECT_EQ(detail->problemL()->text(), "无");
  ASSERT_TRUE(driver.tap(detail->problemL()));
  driver.settle();
  EXPECT_EQ(topOfStack(), detail) << "no problem items: the link opens nothing";

  // An empty search still asks; the refusal leaves the panel as it was.
  detail->searchTF()->setText("");
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  // The number is the whole body here: a single search sends neither page nor agent code. The
  // refusal comes from the server, whereas the search form stops a blank code by itself.
  EXPECT_EQ(lastBody("5059"), (json{{"sendCode", ""}}));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请输入投保单号"});
  dismissAlerts();
  EXPECT_EQ(labelText(*detail->resouceV(), "sendCode"), kWithoutProblems);

  const auto firstParameters = detail->parameterDic();
  detail->searchTF()->setText(kWithProblems);
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  // A search from the field neither replaces nor updates parameterDic. It still holds the first
  // number while the panel shows the second application.
  EXPECT_EQ(detail->parameterDic(), firstParameters);
  EXPECT_EQ((*detail->parameterDic())["sendCode"], kWithoutProblems);
  EXPECT_EQ(detail->problemL()->text(), "有   >>");
  keepScreen("policy-application-detail-search.png");
  expectEveryRowReadable(*detail);

  ASSERT_TRUE(driver.tap(detail->problemL()));
  answer();
  auto problems = top<BaoDanProblemTableViewController>();
  ASSERT_TRUE(problems) << driver.dump();
  EXPECT_EQ(problems->title(), "问题件列表");
  // Both screens hold the same answer object, and the list sends it as its request. That is why
  // "5067" carries the second number and the answer's own code, not the number left in
  // parameterDic.
  EXPECT_EQ(problems->resouceDic(), detail->resouceDic());
  auto sent = lastBody("5067");
  EXPECT_EQ(sent["sendCode"], kWithProblems);
  EXPECT_EQ(sent["code"], "200") << "the whole answer goes back";
  // No item has been chosen yet, so the shared answer has no itemId. Choosing a row writes one
  // into it.
  EXPECT_FALSE(sent.contains("itemId"));
  ASSERT_EQ(problems->resouceArr().size(), 2u);
  keepScreen("policy-problem-list.png");

  const std::string firstItem = problems->resouceArr()[0]["itemId"];
  const std::string secondItem = problems->resouceArr()[1]["itemId"];
  auto table = problems->tableV();
  problems->didSelectRowAtIndexPath(*table, {0, 0});
  answer();
  auto item = top<BaoDanProblemViewController>();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title(), "问题件详情");
  EXPECT_EQ(lastBody("5068")["itemId"], firstItem);
  EXPECT_EQ(item->huiXiaoL()->text(), "是");
  EXPECT_EQ(labelText(*item->view(), "itemId"), firstItem);
  auto content = std::dynamic_pointer_cast<platform::ui::TextView>(outlet("itemContent"));
  ASSERT_TRUE(content);
  EXPECT_FALSE(content->text().empty());
  keepScreen("policy-problem-item.png");
  stack()->popViewControllerAnimated(false);
  driver.settle();

  problems->didSelectRowAtIndexPath(*table, {0, 1});
  answer();
  EXPECT_EQ(lastBody("5068")["itemId"], secondItem);
  EXPECT_EQ(top<BaoDanProblemViewController>()->huiXiaoL()->text(), "否");
  // The second choice has overwritten the first item's number in the shared answer, and the detail
  // sees it through its own pointer.
  EXPECT_EQ((*detail->resouceDic())["itemId"], secondItem);
  EXPECT_FALSE(detail->resouceDic()->contains("userId"));
  // Two pops, first the item and then the problem list, bring back the detail whose link is tapped
  // next.
  stack()->popViewControllerAnimated(false);
  stack()->popViewControllerAnimated(false);
  driver.settle();

  // The list opened again carries the last item's number.
  ASSERT_TRUE(driver.tap(detail->problemL()));
  answer();
  // itemId stays in the shared answer after the screens are popped, so this request has it
  // although the first opening of the list did not.
  EXPECT_EQ(lastBody("5067")["itemId"], secondItem);
}

// The code is filled in, so the form lets it through and the server refuses it. The form stays on
// top and no list is pushed.
TEST_F(UnderwritingProgress, AnotherAgentsCodeShowsTheServersMessage) {
  search->daiMaTF()->setText("A0002");
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无权查询该业务员的业务"});
  EXPECT_EQ(topOfStack(), search);
}

// The associational search finds four rows, fewer than the ten of a page, so the first answer is
// also the last and no second request may follow.
TEST_F(UnderwritingProgress, AFirstPageAsLongAsTheTotalHasNoFooter) {
  ASSERT_TRUE(driver.tap(search->choice().associationalButton()));
  auto list = searchAndList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->classObj()->ObjectArray().size(), 4u);
  EXPECT_FALSE(list->classObj()->hasLoadMoreFooter());
  EXPECT_EQ(receivedBodies("5058").size(), 1u);
}

// A search that finds nothing (today as the start date, a date to come)
// says so with "没有此类信息", no footer and no further request; it showed a
// blank table.
TEST_F(UnderwritingProgress, AFirstPageWithNoRowsSaysNothingWasFound) {
  // Whether anything starts today depends on the server's data, so the first pass takes its
  // expectation from the rows that came. Only the far date is required to be empty.
  for (const std::string& start : {SharedInstance::LastMonth(0), std::string("20990101")}) {
    SCOPED_TRACE(start);
    // Clears what SetUp and the earlier pass sent, so the count of one below belongs to this
    // search alone.
    sim().clearRequests();
    search->startL()->setText(start);
    auto list = searchAndList();
    ASSERT_TRUE(list);
    const auto& container = *list->classObj();
    const bool none = container.ObjectArray().empty();
    if (start == "20990101") {
      EXPECT_TRUE(none);
    }
    EXPECT_FALSE(container.hasLoadMoreFooter() && none);
    // Table and message exclude each other: with rows the table shows and the words do not,
    // without rows the other way round. A message that is not found counts as not shown.
    EXPECT_EQ(container.tableClass()->isVisibleOnScreen(), !none);
    auto word = driver.findByText("没有此类信息");
    EXPECT_EQ(word && word->isVisibleOnScreen(), none);
    EXPECT_EQ(receivedBodies("5058").size(), 1u);
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

// The problem list is its one answer: a failed one says why and the retry
// brings the items.
TEST_F(UnderwritingProgress, AFailedProblemListSaysWhyAndTheRetryBringsTheItems) {
  // The first callback opens the screen for each kind of failure and returns it; the second runs
  // on that same screen once the retry has been answered.
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::failedAnswers("网络异常请稍候重试"), "5067",
      [&](const testsupport::FailedAnswer&) {
        auto problems = std::make_shared<BaoDanProblemTableViewController>();
        // Takes the place of the detail's answer, which the list sends as its request.
        problems->setResouceDic(inquiry::share({{"sendCode", kWithProblems}, {"code", "200"}}));
        push(problems);
        answer();
        // Empty before the retry, so the two items found afterwards can only have come from it.
        EXPECT_TRUE(problems->resouceArr().empty());
        return problems;
      },
      [&](const auto& problems, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(kit::failureState(*problems).view()->isVisibleOnScreen());
        EXPECT_EQ(problems->resouceArr().size(), 2u);
        EXPECT_EQ(problems->tableV()->numberOfRowsInSection(0), 2);
        // Removes the screen, so the next kind of failure starts from the same stack.
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

// A problem item is its one answer too: a failed one says why (a refusal
// in its alert as well) and the retry fills the item.
TEST_F(UnderwritingProgress, AFailedProblemItemSaysWhyAndTheRetryFillsIt) {
  // The list is loaded without a failure first, to get an itemId the server knows.
  auto problems = std::make_shared<BaoDanProblemTableViewController>();
  problems->setResouceDic(inquiry::share({{"sendCode", kWithProblems}, {"code", "200"}}));
  push(problems);
  answer();
  ASSERT_FALSE(problems->resouceArr().empty());
  const std::string itemId = problems->resouceArr()[0]["itemId"];
  for (const auto& way : testsupport::failedAnswers("网络异常请稍候重试")) {
    SCOPED_TRACE(way.name);
    // Set before the push, since opening the item sends the request. It applies once, which lets
    // the retry through.
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, "5068")));
    auto item = std::make_shared<BaoDanProblemViewController>();
    // A new object for each pass, so nothing written during one reaches the next.
    item->setResouceDic(
        inquiry::share({{"sendCode", kWithProblems}, {"code", "200"}, {"itemId", itemId}}));
    push(item);
    answer();
    EXPECT_EQ(labelText(*item->view(), "itemId"), "");
    // Every way is said in an alert before the failure state.
    expectSaysWhyAndAsksAgain(*item, way.reason, std::vector<std::string>{way.reason});
    EXPECT_EQ(labelText(*item->view(), "itemId"), itemId);
    EXPECT_EQ(item->huiXiaoL()->text(), "是");
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

}  // namespace
}  // namespace policytest
