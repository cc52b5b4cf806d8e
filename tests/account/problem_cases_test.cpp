// The problem cases: the card's geometry and folding as tables of cases,
// then the list against agentsim (statuses, tabs, search, unfolding,
// continuing a transfer, the document).
#include <filesystem>

#include "account/question_table_view_cell.h"
#include "account/question_view_controller.h"
#include "account_fixture.h"
#include "kit/mb_down_file.h"
#include "kit/net_activity.h"
#include "platform/foundation/app_paths.h"
#include "platform/net/answer_gate.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_layout.h"
#include "service/download/document_previewer.h"
#include "service/request/net_work_shared_instance.h"
#include "support/failed_answers.h"
#include "support/screen_fixture.h"

namespace {

using nlohmann::json;
using platform::ui::ViewPtr;

// The main screen's width, which the expected card and button frames are worked out from, so the
// geometry checks hold on a screen of another width.
double W() {
  return platform::ui::Screen::main().bounds().width();
}

// One entry of a case's "infoRowVOs": the name label's text and the value label's text.
json row(const std::string& name, const std::string& value) {
  return {{"rowName", name}, {"rowValue", value}};
}

// Builds the least a card needs. With no rows the "infoRowVOs" key is left out altogether rather
// than sent as an empty list, so the cases without rows also cover a record that lacks the key.
json caseWith(std::vector<json> rows, std::string state = "已回复") {
  json c = {{"holderName", "周强"}, {"policyState", state}, {"noticeCode", "TJ0001"}};
  if (!rows.empty()) c["infoRowVOs"] = rows;
  return c;
}

// Finds a view the card generated by its tag: the name labels count from 11 and the value labels
// from 101, so 12 and 102 belong to the second row. Gives nullptr when no view has the tag;
// callers that dereference at once rely on the row existing.
ViewPtr tagged(QuestionTableViewCell& cell, int64_t tag) {
  for (const auto& v : cell.generatedViews())
    if (v->tag() == tag) return v;
  return nullptr;
}

// Writes a picture of the view into the data directory and, when AGENT_SNAPSHOT_DIR is set, a
// second copy there to look at. The size check catches a picture with next to nothing in it. A
// failed ASSERT here leaves only this helper, and the calling test goes on.
void keep(platform::ui::View& view, const std::string& name) {
  const auto path = platform::AppPaths::shared().dataDir() / name;
  ASSERT_TRUE(platform::render::writeSnapshot(view, path));
  if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
    std::filesystem::create_directories(dir);
    platform::render::writeSnapshot(view, std::filesystem::path(dir) / name);
  }
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// A card without rows is 141 high unfolded, and each row adds 9 plus its value's height, so one
// line of 17 adds 26: 141 + 26 = 167. Status 2 adds room for its lower part, 41 on tab 1 (208) and
// 45 on tab 2 (212). Folded, the one-row card is 165 high.
TEST(ProblemCaseHeights, FoldedAndUnfoldedByList) {
  const std::string oneLine = "已完成体检";
  // The fixed heights in the table are worked out from a one-line value of 17, so a change of font
  // or line height stops the test here instead of failing every row of the table.
  ASSERT_EQ(QuestionTableViewCell::valueHeight(oneLine), 17);
  struct Case {
    const char* what;
    json record;
    bool open;
    int status;
    // True for tab 1 and false for tab 2. The two status 2 cases differ in this flag alone and
    // come out 4 apart.
    bool processed;
    double height;
  };
  // The height of a wrapped value is measured rather than written down, as it depends on the text
  // layout; the check after it makes sure the text really wraps.
  const double twoLines = QuestionTableViewCell::valueHeight("账户余额不足,请补足保费后再转账");
  ASSERT_GT(twoLines, 17);
  const Case cases[] = {
      {"folded", caseWith({row("回复内容", oneLine)}), false, 3, true, 165},
      {"status 3, one row", caseWith({row("回复内容", oneLine)}), true, 3, true, 167},
      {"tab 1, one row", caseWith({row("回复内容", oneLine)}), true, 2, true, 208},
      {"tab 2, one row", caseWith({row("回复内容", oneLine)}), true, 2, false, 212},
      {"no rows", caseWith({}), true, 3, true, 141},
      {"an empty value adds 24", caseWith({row("a", ""), row("b", oneLine)}), true, 4, true,
       141 + 24 + 26},
      {"two lines", caseWith({row("失败原因", "账户余额不足,请补足保费后再转账")}), true, 5, true,
       141 + std::floor(9 + twoLines)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QuestionViewController::rowHeight(c.record, c.open, c.status, c.processed), c.height)
        << c.what;
}

// One cell is laid out again and again with the three bottom layouts: three buttons, the download
// button alone, and none. Each layout has to take away the buttons of the one before, since a
// reused cell may go from one to another.
TEST(ProblemCaseCard, ButtonsFollowTheRowsByLayout) {
  QuestionTableViewCell cell(true);
  // Without rows the divider lies at 146 and the buttons at 147.
  cell.creatBottomButtonsWithDic(caseWith({}), true);
  ASSERT_TRUE(cell.continueBtn() && cell.stopBtn() && cell.downBtn());
  EXPECT_EQ(cell.continueBtn()->frame().y(), 147);
  // Three equal buttons and two gaps of 1 fill the card's W - 20, so b = (W - 20 - 2) / 3. At W =
  // 322 that gives b = 100, with the second button at 101 and the third at 202.
  const double b = (W() - 22) / 3;
  EXPECT_DOUBLE_EQ(cell.stopBtn()->frame().x(), b + 1);
  EXPECT_DOUBLE_EQ(cell.downBtn()->frame().x(), 2 * b + 2);
  EXPECT_EQ(cell.continueBtn()->restorationIdentifier(), "continueBtn");
  cell.creatBottomButtonWithDic(caseWith({}), true);
  // The button is gone, not hidden: a layout without it leaves the accessor null, while a folded
  // card of the three-button layout keeps it and hides it.
  EXPECT_FALSE(cell.continueBtn());
  ASSERT_TRUE(cell.downBtn());
  EXPECT_EQ(cell.downBtn()->frame().y(), 147);
  EXPECT_EQ(cell.downBtn()->frame().width(), W() - 20);
  cell.creatBottomWithDic(caseWith({}), true);
  EXPECT_FALSE(cell.downBtn());

  // A wrapped value: in both button layouts the divider follows the rows as
  // measured, so no value runs under the divider or the buttons' top line.
  const json twoRows = caseWith(
      {row("失败原因", "账户余额不足,请补足保费后再转账"), row("转账银行", "中国工商银行")});
  const double rowsOffset = QuestionTableViewCell::detailRowsOffset(twoRows);
  ASSERT_GT(rowsOffset, 48) << "the first value takes two lines";
  // The same rows go through both button layouts, so the two cannot drift apart in where they put
  // the divider.
  for (const bool transfer : {true, false}) {
    if (transfer)
      cell.creatBottomButtonsWithDic(twoRows, true);
    else
      cell.creatBottomButtonWithDic(twoRows, true);
    // The divider lies at 146 plus the offset the rows add, and the buttons start 1 below it.
    // Without rows the offset is 0, which gives the 147 checked above.
    EXPECT_EQ(cell.downBtn()->frame().y(), 146 + rowsOffset + 1) << transfer;
    for (const int64_t tag : {101, 102}) {
      auto value = std::dynamic_pointer_cast<platform::ui::Label>(tagged(cell, tag));
      ASSERT_TRUE(value && !value->text().empty());
      // The divider is 1 above the button, so a value's lower edge may touch it but not pass it.
      EXPECT_LE(value->frame().maxY(), cell.downBtn()->frame().y() - 1)
          << value->text() << " crossed by the divider";
    }
  }
}

// The second argument of the layout calls says whether the card is open: false lays it out folded,
// true shows everything. The empty middle value is there to tell the 24 of an empty row from the
// 26 of a one-line row.
TEST(ProblemCaseCard, RowsTopLinesAndFolding) {
  QuestionTableViewCell cell(false);
  const json record =
      caseWith({row("通知类型", "体检通知"), row("体检项目", ""), row("截止日期", "2026-12-31")});
  cell.creatBottomButtonWithDic(record, false);
  // Folded: the first row stays, the others and the button go.
  for (int64_t tag : {11, 101}) EXPECT_FALSE(tagged(cell, tag)->isHidden()) << tag;
  for (int64_t tag : {12, 13, 102, 103}) EXPECT_TRUE(tagged(cell, tag)->isHidden()) << tag;
  EXPECT_TRUE(cell.downBtn()->isHidden());
  // The value labels: from y 141, an empty value moves the next by 24.
  EXPECT_EQ(tagged(cell, 101)->frame().y(), 141);
  // 26 is the one-line value's 17 plus 9 between rows.
  EXPECT_EQ(tagged(cell, 102)->frame().y(), 141 + 26);
  // The empty second value takes 24 instead of 26, so the third starts at 141 + 26 + 24 = 191.
  EXPECT_EQ(tagged(cell, 103)->frame().y(), 141 + 26 + 24);
  // Each name is centred on its value.
  EXPECT_EQ(tagged(cell, 11)->frame().y() + 7.5, 141 + 17.0 / 2);
  EXPECT_EQ(tagged(cell, 11)->frame().width(), 85);

  // Laying the card out again leaves one set of generated views, all shown.
  const size_t count = cell.generatedViews().size();
  cell.creatBottomButtonWithDic(record, true);
  EXPECT_EQ(cell.generatedViews().size(), count);
  for (const auto& v : cell.generatedViews()) EXPECT_FALSE(v->isHidden());
  // The list of generated views could have the right length while labels of the earlier layout
  // still hung in the content view, drawn under the new ones. Counting the subviews tagged 11
  // shows that the old ones were removed.
  size_t attached = 0;
  for (const auto& v : cell.contentView()->subviews()) attached += v->tag() == 11;
  EXPECT_EQ(attached, 1u);

  // An empty state puts the name at W - 38.
  cell.creatBottomWithDic(caseWith({}, ""), true);
  // The holder's name is looked up by its text, as this label is not one of the tagged rows.
  auto holder = std::find_if(cell.generatedViews().begin(), cell.generatedViews().end(),
                             [](const ViewPtr& v) {
                               auto l = std::dynamic_pointer_cast<platform::ui::Label>(v);
                               return l && l->text() == "周强";
                             });
  ASSERT_NE(holder, cell.generatedViews().end());
  EXPECT_EQ((*holder)->frame().x(), W() - 38);
}

// The id, password and names are chosen to break a query string if put in raw: "&" and "=" would
// start new parameters and "/" would read as a path.
TEST(ProblemCaseDocument, TheAddressEncodesEveryValue) {
  auto& session = SharedInstance::sharedInstance();
  session.setUserId("1024");
  session.setPassword("p&w=1 2");
  const std::string address = QuestionViewController::documentAddress("../x", "../x.pdf");
  // The expected text stops after "1", before the password's blank, so the test does not settle
  // which encoding a blank gets.
  EXPECT_NE(address.find("/vek/servlet/getAttachment?userId=1024&userToken=p%26w%3D1"),
            std::string::npos)
      << address;
  // The closing "&" shows that the value ends there, with nothing of the name run into it.
  EXPECT_NE(address.find("attachmentId=..%2Fx&"), std::string::npos) << address;
  EXPECT_NE(address.find("&attachmentType=02&onloadType=1"), std::string::npos) << address;
  // The user id and password were set on the shared session, which outlives this test. The checks
  // above are EXPECTs, so this line is reached even when one of them fails.
  SharedInstance::resetForTesting();
}

// Every test starts with the screen open and its first list already in. The helpers below act
// through the driver where they can and end by waiting for the answer, so a test can check the
// screen straight after calling them.
class ProblemCases : public accounttest::AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    screen = openScreen<QuestionViewController>("QuestionViewController");
    ASSERT_TRUE(screen);
    answer();
  }
  // The previewer is shared by the whole process; one that a test put in place must not record for
  // the next test.
  void TearDown() override {
    DocumentPreviewer::setShared(nullptr);
    AccountScreenTest::TearDown();
  }
  // Requests are settled first and the driver second, because an answer changes views, and those
  // changes have to settle too before frames and rows are read.
  void answer() {
    settleRequests();
    driver.settle();
  }
  // The body of the latest list request without the sign-in fields each one carries, or null if
  // there was none. Tests compare the whole of what is left, so an extra key such as an unwanted
  // "noticeCode" fails them too.
  json lastBody() {
    auto bodies = receivedBodies("5071");
    if (bodies.empty()) return nullptr;
    auto body = bodies.back();
    body.erase("userId");
    body.erase("password");
    return body;
  }
  std::vector<std::string> holders(const std::vector<json>& list) {
    std::vector<std::string> names;
    for (const auto& c : list) names.push_back(c.value("holderName", ""));
    return names;
  }
  // Picks a status from the drop-down by its text and waits for its list. A failed ASSERT returns
  // from this helper only, so the checks that follow in the test still run and may fail as well.
  void chooseStatus(const char* text) {
    // While the search field stands in the title's place the list is
    // opened from the title button all the same.
    if (screen->titleBut()->window())
      ASSERT_TRUE(driver.tap(screen->titleBut()));
    else
      screen->chooseList(*screen->titleBut());
    driver.settle();
    ASSERT_TRUE(screen->dropList()->isUnwind());
    // The list's own row (the title may hold the same text).
    auto rows = driver.findAll([&](const platform::ui::View& v) {
      auto* label = dynamic_cast<const platform::ui::Label*>(&v);
      return label && label->text() == text && v.isDescendantOf(screen->dropList().get());
    });
    ASSERT_FALSE(rows.empty()) << driver.dump();
    ASSERT_TRUE(driver.tap(rows.front()));
    answer();
  }
  void search(const std::string& text) {
    // showSearchField switches the field on and off, so calling it while the field is open would
    // hide it.
    if (screen->searchField()->isHidden()) screen->showSearchField();
    ASSERT_TRUE(driver.typeInto(screen->searchField(), text));
    ASSERT_TRUE(driver.pressReturn());
    answer();
  }
  // The card now shown at a row, or null if there is none. Ask again after anything that reloads
  // the table: a pointer kept from before may be to a cell no longer at that row.
  std::shared_ptr<QuestionTableViewCell> card(int row) {
    return std::dynamic_pointer_cast<QuestionTableViewCell>(
        screen->tableV()->cellForRowAtIndexPath({0, row}));
  }
  std::shared_ptr<QuestionViewController> screen;
};

// One answer for status "2" is split in two: the failed transfers go to leftArr for tab 1 and the
// rest to rightArr for tab 2. isProcessed says which of them the table shows.
TEST_F(ProblemCases, OpenOnTheFailedTransfersOfTheFirstStatus) {
  EXPECT_EQ(screen->titleBut()->currentTitle(), "已发放");
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "2"}}));
  EXPECT_EQ(screen->RmObj()->currentIndex(), 1);
  EXPECT_TRUE(screen->isProcessed());
  EXPECT_EQ(holders(screen->leftArr()), (std::vector<std::string>{"陈静", "刘洋"}));
  EXPECT_EQ(holders(screen->rightArr()), (std::vector<std::string>{"王芳", "赵磊", "孙丽"}));
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(screen->tableV()->frame().y(), 57);
  auto first = card(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->topTitleL()->text(), "转账金额");
  EXPECT_EQ(first->moneyL()->text(), "3,600.00");
  EXPECT_TRUE(first->feeAmountL()->isHidden());
  EXPECT_TRUE(first->continueBtn()->isHidden()) << "folded";
  EXPECT_TRUE(screen->noDataView()->isHidden());

  // Tab 2: the other cases, with the notice code and the download only.
  ASSERT_TRUE(driver.tapText("其他类型"));
  driver.settle();
  EXPECT_FALSE(screen->isProcessed());
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 3);
  auto other = card(0);
  EXPECT_EQ(other->topTitleL()->text(), "通知书号");
  EXPECT_EQ(other->feeAmountL()->text(), "TJ2026120003");
  // This layout never makes the continue button, so it is null here, where the folded transfer
  // card above has it hidden.
  EXPECT_FALSE(other->continueBtn());
  EXPECT_TRUE(other->downBtn());
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "2"}})) << "a tab sends nothing";
}

// Only status 已发放 is shown here with the tab strip. For 异常回销 the strip hides and the table moves
// up by 47, from 57 to 10; coming back has to undo both.
TEST_F(ProblemCases, StatusesSwitchTheListTheStripAndTheTable) {
  chooseStatus("异常回销");
  EXPECT_EQ(screen->buttonTag(), 5);
  EXPECT_TRUE(screen->RmObj()->isHidden());
  EXPECT_EQ(screen->tableV()->frame().y(), 10);
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "5"}}));
  // With the strip hidden the rows come from the whole list of the status, not from one of the two
  // tabs.
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 2);
  EXPECT_FALSE(card(0)->downBtn()) << "the plain card has no buttons";

  // A status without cases shows the no-data picture.
  chooseStatus("超期异常回销");
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "6"}}));
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(screen->noDataView()->isHidden());

  chooseStatus("已发放");
  EXPECT_FALSE(screen->RmObj()->isHidden());
  EXPECT_EQ(screen->tableV()->frame().y(), 57);
  EXPECT_TRUE(screen->noDataView()->isHidden());
}

// The found case decides the tab: a notice that is no failed transfer turns isProcessed off, a
// failed transfer turns it on. Without this a search could end on an empty tab while its result
// sat on the other.
TEST_F(ProblemCases, ASearchEndsOnTheTabOfWhatItFound) {
  search("TJ2026120003");
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "2"}, {"noticeCode", "TJ2026120003"}}));
  EXPECT_FALSE(screen->isProcessed());
  EXPECT_EQ(holders(screen->rightArr()), std::vector<std::string>{"王芳"});
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 1);

  // With text in the field a tab moves only the strip.
  ASSERT_TRUE(driver.tapText("转账不成功"));
  driver.settle();
  // The strip now marks tab 1, but the table goes on showing the one case found, which belongs to
  // tab 2.
  EXPECT_FALSE(screen->isProcessed());
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 1);

  // A status change keeps the text.
  chooseStatus("已回复");
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "3"}, {"noticeCode", "TJ2026120003"}}));
  // Status 3 has no case with this notice code, so the text carried over from the search gives an
  // empty list.
  EXPECT_FALSE(screen->noDataView()->isHidden());
  chooseStatus("已发放");

  // Deleting from the start empties the field and fetches everything.
  screen->searchField()->setText("W");
  // The tap puts the field in editing; the deletion goes to the field being edited.
  ASSERT_TRUE(driver.tap(screen->searchField()));
  ASSERT_TRUE(driver.deleteBackward());
  answer();
  EXPECT_EQ(screen->searchField()->text(), "");
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "2"}}));

  search("WT2026120001");
  EXPECT_TRUE(screen->isProcessed());
  EXPECT_EQ(holders(screen->leftArr()), std::vector<std::string>{"陈静"});

  // Blanks only send no notice code; the bar item hides the field again.
  screen->searchField()->setText("  ");
  ASSERT_TRUE(driver.tap(screen->searchField()));
  ASSERT_TRUE(driver.pressReturn());
  answer();
  // The blanks count as no search text: the body has no "noticeCode" at all, not an empty or blank
  // one.
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "2"}}));
  screen->showSearchField();
  EXPECT_TRUE(screen->searchField()->isHidden());
  // Closing the field also has to put the title button back, since the two take turns as the bar's
  // title view.
  EXPECT_EQ(screen->navigationItem()->titleView(), screen->titleBut());
}

TEST_F(ProblemCases, TheMagnifierOpensAFieldThatTakesTypingAtOnce) {
  auto magnifier = screen->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(magnifier && driver.tap(magnifier->customView()));
  ASSERT_FALSE(screen->searchField()->isHidden());
  EXPECT_TRUE(screen->searchField()->isEditing());
  // typeText names no field, so the text arrives only if opening the field also made it the one
  // being edited. The search helper taps into the field itself and would not notice.
  ASSERT_TRUE(driver.typeText("TJ2026120003"));
  EXPECT_EQ(screen->searchField()->text(), "TJ2026120003");
  ASSERT_TRUE(driver.pressReturn());
  answer();
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "2"}, {"noticeCode", "TJ2026120003"}}));
}

// The heights are read from the table, so this covers the screen telling the table of the change
// as well as the card's own layout.
TEST_F(ProblemCases, ACardUnfoldsAndFoldsAgain) {
  auto first = card(0);
  ASSERT_TRUE(driver.tap(first->selectButton()));
  driver.settle();
  const json& record = screen->leftArr()[0];
  // 182 is the 141 of a card without rows plus the 41 that the tab 1 layout adds; the rows' own
  // offset comes on top.
  EXPECT_EQ(screen->tableV()->rectForRowAtIndexPath({0, 0}).height(),
            182 + QuestionTableViewCell::detailRowsOffset(record));
  first = card(0);
  EXPECT_FALSE(first->continueBtn()->isHidden());
  EXPECT_TRUE(first->selectButton()->isSelected());
  EXPECT_FALSE(first->backgroundImageV()->isHidden());
  EXPECT_TRUE(first->bgImageV()->isHidden());
  keep(*first, "problem-case-transfer-open.png");
  keep(*card(1), "problem-case-transfer-folded.png");

  // A status change shows the new list folded.
  chooseStatus("已发放");
  // The same status is chosen again: even then the list is fetched anew and no row stays open.
  EXPECT_EQ(screen->tableV()->rectForRowAtIndexPath({0, 0}).height(), 165);
}

// A refusal gives no alert here. The rows fetched before stay in the table behind the picture, so
// the row count alone does not tell that the request failed.
TEST_F(ProblemCases, ARefusedListShowsTheNoDataPictureOverTheOldList) {
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5071"}, {"fault", "refuse"}, {"times", 1}}));
  screen->netWork();
  answer();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_FALSE(screen->noDataView()->isHidden());
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 2);
}

// A list that did not come says why over the no-data picture, and its retry
// brings the list back.
TEST_F(ProblemCases, AFailedListSaysWhyAndTheRetryBringsItBack) {
  // Said as every screen says it (the alert, then the state); a refusal
  // the screen shows over its no-data picture.
  auto rows = testsupport::alertedFailedAnswers("网络异常");
  // The last row is the refusal, the one failure this screen shows without an alert, so its
  // expected alerts are emptied.
  rows.back().alerts = std::vector<std::string>{};
  expectEachFailureSaysWhyAndAsksAgain(
      rows, "5071",
      [&](const testsupport::FailedAnswer&) {
        screen->netWork();
        answer();
        return screen;
      },
      [&](const auto& screen, const testsupport::FailedAnswer&) {
        // These checks run after the retry: both the failure state and the no-data picture have to
        // be gone, and the retry has to ask for the same status as the request that failed.
        EXPECT_FALSE(kit::failureState(*screen).view()->isVisibleOnScreen());
        EXPECT_TRUE(screen->noDataView()->isHidden());
        EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 2);
        EXPECT_EQ(lastBody(), (json{{"problemStatus", "2"}}));
        EXPECT_TRUE(alertMessages().empty());
      });
}

// Over a list that did not come, the status drop-down opens in front of the
// failure state and its rows take the tap: another status is asked for.
TEST_F(ProblemCases, TheStatusDropDownOpensOverAFailedList) {
  // The fault holds for one request only, so the request for the status chosen below is answered.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5071"}, {"fault", "drop"}, {"times", 1}}));
  screen->netWork();
  answer();
  dismissAlerts();
  ASSERT_TRUE(screen->failedAnswer());
  ASSERT_TRUE(driver.tap(screen->titleBut()));
  driver.settle();
  ASSERT_TRUE(driver.tapText("已回复")) << driver.dump();
  answer();
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "3"}}));
  EXPECT_FALSE(screen->failedAnswer()) << "the list of the status chosen came";
}

// While the first list is out behind its overlay, the bar stays in use:
// the magnifier opens the search field, the title's drop-down chooses
// another status, whose list takes the place of the one out; 其他类型 shows
// no "暂无数据" before any list has come.
TEST_F(ProblemCases, TheBarStaysInUseAndNothingIsEmptyWhileTheFirstListIsOut) {
  // The screen opened by SetUp already has its list. It is closed so that a new one can be opened
  // with its first answer held.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  // Counted after the old screen is gone, so requests of others that may still be out do not upset
  // the comparison further down.
  const size_t before = NetWorkSharedInstance::sharedInstance().pendingRequestCount();
  {
    auto held = platform::AnswerGate::forServiceCode("5071");
    screen = openScreen<QuestionViewController>("QuestionViewController");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return held.holding() == 1; }));
    driver.settle();
    // The overlay must be fully shown before the taps, or they would prove nothing about the bar
    // staying in use behind it.
    ASSERT_TRUE(session().netTip() && session().netTip()->presentationAlpha() > 0.99);

    ASSERT_TRUE(driver.tap(screen->RmObj()->viewWithTag(2)));
    driver.settle();
    EXPECT_FALSE(screen->noDataView()->isVisibleOnScreen()) << "empty before any list came";

    auto magnifier = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(magnifier);
    EXPECT_TRUE(driver.tap(magnifier->customView())) << "the magnifier is covered";
    EXPECT_FALSE(screen->searchField()->isHidden());
    // The search field has to go again, because the title button tapped next is out of the bar
    // while the field is open.
    EXPECT_TRUE(driver.tap(magnifier->customView()));  // closed again
    driver.settle();

    EXPECT_TRUE(driver.tap(screen->titleBut())) << "the title button is covered";
    driver.settle();
    ASSERT_TRUE(screen->dropList()->isUnwind());
    // The row is picked by hand because chooseStatus ends by waiting for its answer, and the gate
    // would still be holding it.
    auto rows = driver.findAll([&](const platform::ui::View& v) {
      auto* label = dynamic_cast<const platform::ui::Label*>(&v);
      return label && label->text() == "已回复" && v.isDescendantOf(screen->dropList().get());
    });
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(driver.tap(rows.front())) << "the drop-down's rows are covered";
    ASSERT_TRUE(waitFor([&] { return held.holding() == 2; }));
    // The gate holds two answers, but only one request more than before is pending: choosing a
    // status dropped the first request, though the server had already answered it.
    EXPECT_EQ(NetWorkSharedInstance::sharedInstance().pendingRequestCount(), before + 1)
        << "the first list is still out beside the one chosen";
    // Both answers are let go together. The dropped one must leave no trace: the checks below
    // still find the chosen status, with no alert and no failure state.
    held.open();
  }
  answer();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(lastBody(), (json{{"problemStatus", "3"}}));
  EXPECT_EQ(screen->titleBut()->currentTitle(), "已回复");
  EXPECT_FALSE(screen->failedAnswer());
}

TEST_F(ProblemCases, TheDocumentIsPreviewedTheSecondTimeWithoutARequest) {
  auto previewer = std::make_shared<RecordingDocumentPreviewer>();
  DocumentPreviewer::setShared(previewer);
  // A copy left by an earlier run would be previewed at once, and the first tap would then send no
  // request to count.
  std::filesystem::remove(MBDownFile::dataFilePath() / "WT2026120001.pdf");
  auto first = card(0);
  ASSERT_TRUE(driver.tap(first->selectButton()));
  driver.settle();
  ASSERT_TRUE(driver.tap(card(0)->downBtn()));
  ASSERT_TRUE(waitFor([&] { return previewer->requests().size() == 1; }));
  EXPECT_EQ(previewer->requests()[0].name, "WT2026120001.pdf");
  const auto stored = MBDownFile::dataFilePath() / "WT2026120001.pdf";
  ASSERT_TRUE(std::filesystem::exists(stored));
  // Counts the document requests the simulator received, by servlet name, as these do not go
  // through a service code.
  auto calls = [&] {
    size_t n = 0;
    for (const auto& entry : sim().requests()) n += entry.value("servlet", "") == "getAttachment";
    return n;
  };
  EXPECT_EQ(calls(), 1u);
  driver.wait(3);  // the overlay's "完成" goes away
  ASSERT_TRUE(driver.tap(card(0)->downBtn()));
  driver.settle();
  EXPECT_EQ(previewer->requests().size(), 2u);
  // Two previews but still one request: the second was opened from the stored file.
  EXPECT_EQ(calls(), 1u);
}

// The address of a document is altered in its user id or token and then fetched directly. In both
// cases the screen must say that nothing came, store no file and open no preview.
TEST_F(ProblemCases, TheServletKeepsADocumentToItsAgent) {
  auto previewer = std::make_shared<RecordingDocumentPreviewer>();
  DocumentPreviewer::setShared(previewer);
  const std::string name = "TJ2026120003.pdf";
  std::filesystem::remove(MBDownFile::dataFilePath() / name);
  struct Case {
    const char* what;
    std::string userId;
    std::string token;
  };
  const Case cases[] = {
      {"a wrong token", session().userId().value_or(""), "000000"},
      {"another agent", "3001", "111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string address = QuestionViewController::documentAddress("TJ2026120003", name);
    std::string forged = address;
    const auto userId = "userId=" + session().userId().value_or("");
    forged.replace(forged.find(userId), userId.size(), "userId=" + c.userId);
    // The search needs the password to stand in the address as it is, so it may hold no character
    // that gets encoded; otherwise find gives npos and replace throws.
    const auto token = "userToken=" + password;
    forged.replace(forged.find(token), token.size(), "userToken=" + c.token);
    auto file = MBDownFile::create();
    file->setDelegate(screen);
    file->setSourceName(name);
    // Despite its name this call starts the download; the delegate and the file name have to be
    // set before it.
    file->isUrl(forged);
    ASSERT_TRUE(waitFor([&] { return !alertMessages().empty(); }));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"没有请求到内容"});
    EXPECT_FALSE(driver.findByText("完成")) << "no check mark for what did not come";
    EXPECT_FALSE(file->HUDObj() && file->HUDObj()->isShowing());
    // The wait at the top of the loop ends on any alert, so one left standing would satisfy the
    // next case before its own answer came.
    dismissAlerts();
    // A refused answer written under this name would be taken for the document the next time it is
    // opened.
    EXPECT_FALSE(std::filesystem::exists(MBDownFile::dataFilePath() / name));
  }
  EXPECT_TRUE(previewer->requests().empty());
}

// Continuing and stopping change agentsim's cases: a suite of their own.
class ProblemCaseTransfers : public ProblemCases {};

TEST_F(ProblemCaseTransfers, AContinuedTransferLeavesTheRefetchedList) {
  auto second = card(1);
  ASSERT_TRUE(driver.tap(second->selectButton()));
  driver.settle();
  // Drops the list request made when the screen opened, so the counts below cover only what the
  // continue button sets off.
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(card(1)->continueBtn()));
  answer();
  auto bodies = receivedBodies("5072");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["noticeCode"], "WT2026120002");
  EXPECT_EQ(bodies[0]["onloadType"], "2");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"操作成功"});
  // The list is not fetched again while the success alert stands; confirming the alert is what
  // sets off the reload.
  EXPECT_TRUE(receivedBodies("5071").empty());
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  answer();
  EXPECT_EQ(receivedBodies("5071").size(), 1u);
  EXPECT_EQ(holders(screen->leftArr()), std::vector<std::string>{"陈静"});

  // The settled case now answers under "已回复".
  chooseStatus("已回复");
  bool found = false;
  // The case is matched by notice code and new state together, as the status holds other cases
  // too.
  for (const auto& c : screen->resouceArr())
    found |=
        c.value("noticeCode", "") == "WT2026120002" && c.value("policyState", "") == "已继续转账";
  EXPECT_TRUE(found);
}

TEST_F(ProblemCaseTransfers, RefusalsAndFailuresOfAStop) {
  auto first = card(0);
  ASSERT_TRUE(driver.tap(first->selectButton()));
  driver.settle();
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5072"}, {"fault", "drop"}, {"times", 1}}));
  ASSERT_TRUE(driver.tap(card(0)->stopBtn()));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  // Another agent's case is refused with the server's text.
  sim().clearRequests();
  // Called directly because a case of another agent never appears on a card of this list, so there
  // is no button to tap for it.
  screen->netWorkByNoticeCode("WT2026120011", "3");
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"该问题件不能操作"});
  dismissAlerts();
  // This means something only because the requests were cleared above; the list request from
  // opening the screen would be counted otherwise.
  EXPECT_TRUE(receivedBodies("5071").empty()) << "no reload after a refusal";
}

}  // namespace
