// The team list level by level, its search, a member's commission and the
// member performance screen, as agent01 (and agent04, without a team) uses
// them against agentsim.
#include "kit/screen_registry.h"
#include "manage/manage_screen_test.h"
#include "manage/my_performance_controller.h"
#include "manage/my_team_cell.h"
#include "manage/my_team_controller.h"
#include "manage/team_performance_controller.h"
#include "platform/render/renderer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_range.h"
#include "support/failed_answers.h"
#include "support/text_geometry.h"

namespace {

using platform::ui::Color;

// Both open helpers wait for the server's answers before they return, so a test can read rows
// straight away. The log behind receivedBodies grows through a test until clearRequests, which is
// why some tests clear it before they count.
class TeamScreens : public managetest::ManageScreenTest {
 protected:
  // With neither an agent id nor a team tag set, the controller asks service 5016 for the agent's
  // own team.
  std::shared_ptr<MyTeamController> openRoot() {
    auto screen = openScreen<MyTeamController>("MyTeamController");
    waitForAnswers();
    return screen;
  }
  // 浦西营销二部: eight members, no sub-team.
  std::shared_ptr<MyTeamController> openMembersLevel() {
    // Both ids are set before the push, because showing the screen starts its first request. With
    // them set, the level is asked for through 5063 instead of 5016.
    auto level = std::make_shared<MyTeamController>();
    level->setRequestAgentId("3001");
    level->setRequestTeamTag("102");
    stack()->pushViewController(level, false);
    waitForAnswers();
    return level;
  }
  // Keeps the row order, so comparing the result also checks how the rows are sorted.
  static std::vector<std::string> names(const std::vector<TeamModel>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.teamAgentName);
    return out;
  }
  // The pages asked for, in order of arrival. A body without a pageNo shows as "?" in the
  // comparison. The value has to be a string: nlohmann's value() throws on a number here.
  std::vector<std::string> pageNumbers(const std::string& code) {
    std::vector<std::string> out;
    for (const auto& body : receivedBodies(code)) out.push_back(body.value("pageNo", "?"));
    return out;
  }
};

// 23 rows at ten a page: the list grows 10, 20, 23, and the third page, with three rows, ends it.
TEST_F(TeamScreens, TheRootLevelPagesUntilTheFooterSaysNoMore) {
  auto screen = openRoot();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "我的团队");
  auto bodies = receivedBodies("5016");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["pageNo"], "1");
  // Indexing a non-const json adds a missing key as null, so these two checks pass for a key sent
  // as null and for one left out. The agentId check uses contains() and demands that the key be
  // absent.
  EXPECT_TRUE(bodies[0]["month"].is_null());
  EXPECT_TRUE(bodies[0]["agentName"].is_null());
  EXPECT_FALSE(bodies[0].contains("agentId"));
  ASSERT_EQ(screen->dataArr().size(), 10u);
  EXPECT_EQ(screen->totalNumber(), 23);
  EXPECT_EQ(screen->dataArr()[0].teamAgentName, "浦东营销一部");
  EXPECT_TRUE(driver.findByText("浦东营销一部"));
  EXPECT_TRUE(driver.findByText("名称:"));
  EXPECT_TRUE(driver.findByText("姓名:"));
  EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()) << "team rows remove the search";
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "team_list.png"));

  pullUp(screen->myTable());
  EXPECT_EQ(screen->dataArr().size(), 20u);
  EXPECT_TRUE(screen->hasMore());
  pullUp(screen->myTable());
  EXPECT_EQ(screen->dataArr().size(), 23u);
  EXPECT_FALSE(screen->hasMore());
  // A further pull-up asks for nothing; the footer says why.
  pullUp(screen->myTable());
  EXPECT_EQ(screen->refreshLabel()->text(), "没有更多内容了...");
  // Four requests would mean that the last pull-up ignored hasMore; the list must end at page 3.
  EXPECT_EQ(pageNumbers("5016"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(alertMessages().empty());
}

// Each row shows its caption and, right after it, the whole name.
void expectNamesBesideTheirCaptions(platform::ui::TableView& table,
                                    const std::vector<TeamModel>& rows) {
  // Only the rows on screen have cells, so this covers what is visible and not the whole list.
  const auto cells = table.visibleCells();
  // Without this an empty table would pass, as the loop would check nothing. A failed ASSERT
  // leaves this helper only; the calling test goes on.
  ASSERT_FALSE(cells.empty());
  for (const auto& shown : cells) {
    auto cell = std::dynamic_pointer_cast<MyTeamCell>(shown);
    ASSERT_TRUE(cell);
    // The record is looked up by the cell's own index path, so the check doesn't depend on the
    // order in which visibleCells lists them.
    auto path = table.indexPathForCell(*cell);
    ASSERT_TRUE(path);
    const auto& record = rows.at(static_cast<size_t>(path->row));
    auto caption = cell->labelTagged(0), name = cell->labelTagged(1);
    ASSERT_TRUE(caption && name);
    EXPECT_EQ(name->text(), record.teamAgentName);
    // The name starts 4 points after the caption ends, give or take half a point: a caption ending
    // at x = 60 wants a name starting between 63.5 and 64.5.
    EXPECT_NEAR(name->frame().x(), caption->frame().maxX() + 4, 0.5) << record.teamAgentName;
    // Compared with an empty list, and not by empty(), so that a failure prints the texts that are
    // cut or overlap.
    EXPECT_EQ(screentest::cutTexts(*cell->contentView()), std::vector<std::string>{});
    EXPECT_EQ(screentest::overlappingTexts(*cell), std::vector<std::string>{});
  }
}

TEST_F(TeamScreens, RowsShowTheirWholeNamesOnEveryLevelAndInSearchResults) {
  auto screen = openRoot();
  ASSERT_TRUE(screen);
  expectNamesBesideTheirCaptions(*screen->myTable(), screen->dataArr());
  auto level = openMembersLevel();
  ASSERT_TRUE(level);
  expectNamesBesideTheirCaptions(*level->myTable(), level->dataArr());
  // The search starts from the members level because the root's team rows take the search button
  // away.
  ASSERT_TRUE(driver.tap(level->navigationItem()->rightBarButtonItem()->customView()));
  // The field takes the title's place: "我的团队" is not drawn under it.
  auto field = level->searchField();
  ASSERT_FALSE(field->isHidden());
  auto bar = field->superview();
  ASSERT_TRUE(bar);
  // Looks at what the bar really draws, so a title that isn't drawn at all passes too.
  for (const auto& text : screentest::drawnTexts(*bar))
    if (text.label->text() == "我的团队") {
      const auto f = field->frame();
      const auto& r = text.rect;
      // Two rectangles are apart when one lies wholly past one side of the other; touching edges
      // count as apart. A title spanning x 10 to 74 beside a field starting at 85 passes by the
      // second test.
      const bool apart =
          r.x() >= f.maxX() || r.maxX() <= f.x() || r.y() >= f.maxY() || r.maxY() <= f.y();
      EXPECT_TRUE(apart) << "the title lies under the search field";
    }
  // Typing makes the search table appear; its rows are laid out by the same cell, so the same
  // check applies to them.
  ASSERT_TRUE(driver.typeInto(field, "陈"));
  ASSERT_FALSE(level->searchTable()->isHidden());
  expectNamesBesideTheirCaptions(*level->searchTable(), level->searchedDataArr());
  field->resignFirstResponder();
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("我的团队")) << "the title comes back with the field gone";
}

TEST_F(TeamScreens, LongNamesStopShortOfTheDisclosureArrow) {
  auto screen = openRoot();
  ASSERT_TRUE(screen);
  // A cell from the live table has its real width and arrow. It is refilled for each name, which
  // also shows that nothing is left over from the name before.
  auto cell =
      std::dynamic_pointer_cast<MyTeamCell>(screen->myTable()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  // Names of 6, 14 and 26 characters: one that fits easily, one that must still be drawn whole,
  // and one too long for the row.
  const struct {
    const char* name;
    bool whole;  // drawn whole (smaller if need be), not cut
  } cases[] = {
      {"陆家嘴营业组", true},
      {"浦东陆家嘴金融贸易区营销一部", true},
      {"浦东新区陆家嘴金融贸易区第一营销服务部直属第二营业组", false},
  };
  for (const auto& c : cases) {
    TeamModel team;
    team.teamAgentName = c.name;
    team.teamMonthPrem = "1000.00";
    cell->initlizeControlsWithContent(team);
    // Lays the cell out now; otherwise the frames measured below could still belong to the
    // previous name.
    cell->layoutIfNeeded();
    auto name = cell->labelTagged(1);
    ASSERT_TRUE(name);
    const auto content = cell->contentView();
    // A label's frame is given in its own superview's coordinates, so its bounds are converted to
    // the content view's before they are compared with that view's width.
    const auto frame = name->convertRect(name->bounds(), content.get());
    EXPECT_LE(frame.maxX(), content->bounds().width()) << c.name << ": under the arrow";
    // Works both ways: the first two names must not be cut, and the third must be.
    EXPECT_EQ(screentest::cutTexts(*content).empty(), c.whole) << c.name;
    EXPECT_EQ(screentest::overlappingTexts(*cell), std::vector<std::string>{}) << c.name;
  }
}

TEST_F(TeamScreens, ATeamRowWithoutItsLeadersIdOrTagStillOpensALevel) {
  auto screen = openRoot();
  ASSERT_TRUE(screen);
  // The two rows are appended after the page already loaded, so they sit at indexes before and
  // before + 1, that is 10 and 11. The first has a numeric tag and no agentId, the second an
  // agentId and no tag.
  const size_t before = screen->dataArr().size();
  screen->transInfoToModel(nlohmann::json::array(
      {{{"agentName", "无号组"}, {"leaf", false}, {"teamTag", 7}},
       {{"agentName", "零号组"}, {"agentId", "4300000000123"}, {"leaf", false}}}));
  ASSERT_EQ(screen->dataArr().size(), before + 2);
  // Opening the root already sent one 5016 request; clearing the log makes the count below belong
  // to this row alone.
  sim().clearRequests();
  // The selection is called directly, so the added rows needn't be scrolled into view or drawn.
  screen->didSelectRowAtIndexPath(*screen->myTable(), {0, static_cast<int>(before)});
  waitForAnswers();
  auto level = std::dynamic_pointer_cast<MyTeamController>(topOfStack());
  ASSERT_TRUE(level);
  // The root is a MyTeamController as well, so the cast succeeds even when nothing was pushed;
  // only this comparison shows that a new level opened.
  ASSERT_NE(level, screen);
  EXPECT_EQ(receivedBodies("5016").size(), 1u) << "no leader id: the agent's own team again";
  // What the alerts say isn't checked here; they are put away so that none covers the next step.
  dismissAlerts();
  stack()->popViewControllerAnimated(false);
  driver.settle();
  sim().clearRequests();
  screen->didSelectRowAtIndexPath(*screen->myTable(), {0, static_cast<int>(before + 1)});
  waitForAnswers();
  level = std::dynamic_pointer_cast<MyTeamController>(topOfStack());
  ASSERT_TRUE(level);
  ASSERT_NE(level, screen);
  ASSERT_EQ(receivedBodies("5063").size(), 1u);
  // A missing tag is sent as the string "0", and the leader's id still takes the request to 5063.
  EXPECT_EQ(receivedBodies("5063")[0]["teamTag"], "0");
  dismissAlerts();
}

TEST_F(TeamScreens, ARefusedPageIsAskedForAgainByTheNextPullUp) {
  auto screen = openRoot();
  ASSERT_TRUE(screen);
  // The fault is set after the root has loaded and holds for one request, so it meets page 2 and
  // the repeat gets through.
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "5016"}, {"fault", "refuse"}, {"message", "系统维护中"}, {"times", 1}}));
  pullUp(screen->myTable());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"系统维护中"});
  dismissAlerts();
  // The page number stays at the last page that arrived. Had it moved on at the refusal, the next
  // pull-up would ask for page 3 and rows 11 to 20 would never be shown.
  EXPECT_EQ(screen->currentPageNo(), 1);
  EXPECT_FALSE(screen->isLoading());
  pullUp(screen->myTable());
  EXPECT_EQ(pageNumbers("5016"), (std::vector<std::string>{"1", "2", "2"}));
  EXPECT_EQ(screen->dataArr().size(), 20u);
}

// A level is made of its first page: after a dropped, unreadable, code-500
// or refused one it says why over the empty list, and its retry brings the
// rows.
TEST_F(TeamScreens, AFailedFirstPageSaysWhyAndTheRetryBringsTheRows) {
  struct Level {
    const char* code;
    size_t rows;  // on the first page
  };
  const auto faults = testsupport::failedAnswers("网络异常");
  for (const Level level : {Level{"5016", 10}, Level{"5063", 8}}) {
    for (const auto& row : faults) {
      SCOPED_TRACE(std::string(level.code) + " " + row.name);
      // Set before the level opens, since opening it sends the request that has to fail. It is set
      // for one answer, so the retry succeeds.
      ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, level.code)));
      auto screen = std::string(level.code) == "5016" ? openRoot() : openMembersLevel();
      ASSERT_TRUE(screen);
      // An ASSERT inside the helper ends only the helper; the wrapper stops this test as well,
      // before it reads rows that never came.
      ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*screen, row.reason));
      EXPECT_FALSE(kit::failureState(*screen).view()->isVisibleOnScreen());
      // The exact count also rules out a retry that adds the same page twice.
      EXPECT_EQ(screen->dataArr().size(), level.rows);
      EXPECT_EQ(pageNumbers(level.code).back(), "1");
      EXPECT_TRUE(alertMessages().empty());
      // Each round leaves the stack as it found it, so the next failure meets a newly made level.
      stack()->popViewControllerAnimated(false);
      driver.settle();
    }
  }
}

TEST_F(TeamScreens, ATeamRowOpensItsLevelAndAMemberRowTheMembersCommission) {
  auto screen = openRoot();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver.tapText("浦东营销一部"));
  waitForAnswers();
  auto level = std::dynamic_pointer_cast<MyTeamController>(topOfStack());
  ASSERT_TRUE(level);
  ASSERT_NE(level, screen);
  const auto bodies = receivedBodies("5063");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["pageNo"], "1");
  // The row's own agentId and teamTag are passed on to the level it opens.
  EXPECT_EQ(bodies[0]["agentId"], "4300000000123");
  EXPECT_EQ(bodies[0]["teamTag"], "101");
  ASSERT_FALSE(level->dataArr().empty());
  EXPECT_EQ(level->dataArr()[0].teamAgentName, "陆家嘴营业组");

  // The member's row is on the root list, so the level is popped before the tap.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  ASSERT_TRUE(driver.tapText("赵建华"));
  waitForAnswers();
  auto member = std::dynamic_pointer_cast<MyPerformanceController>(topOfStack());
  ASSERT_TRUE(member);
  EXPECT_EQ(member->title(), "队员佣金");
  EXPECT_TRUE(member->isTeam());
  const auto asked = receivedBodies("5095");
  ASSERT_EQ(asked.size(), 1u);
  // A member's commission is asked for by the id in that row and not by the signed-in agent's.
  EXPECT_EQ(asked[0]["auserId"], "20001");
  EXPECT_NE(member->shouldCommL()->text(), "");
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(TeamScreens, SearchOnALevelOfMembers) {
  auto level = openMembersLevel();
  ASSERT_TRUE(level);
  ASSERT_EQ(level->dataArr().size(), 8u);
  auto button = level->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(button) << "a level of members only keeps the search";
  auto field = level->searchField();
  EXPECT_TRUE(field->isHidden());
  ASSERT_TRUE(driver.tap(button->customView()));
  EXPECT_FALSE(field->isHidden());
  EXPECT_EQ(field->frame().size, (platform::ui::Size{150, 30}));
  EXPECT_EQ(field->placeholder(), "请输入搜索关键字");

  // Typed as a person types: each edit searches the text it leads to.
  ASSERT_TRUE(driver.typeInto(field, "陈"));
  EXPECT_FALSE(level->searchTable()->isHidden());
  EXPECT_EQ(names(level->searchedDataArr()), (std::vector<std::string>{"陈静", "陈晓东"}));
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "team_search.png"));

  // Edits anywhere in the text: the keyword is the text after the edit
  // (an empty expectation means the full list shows).
  const struct {
    // The state before an edit, the edit as a range and its replacement, and the names it should
    // find. "陈东" with "晓" put in at 1 becomes "陈晓东" and matches; adding the new text at the end
    // would give "陈东晓" and find nobody.
    const char* before;
    platform::ui::TextRange range;
    const char* replacement;
    std::vector<std::string> found;
  } cases[] = {
      {"陈", {1, 0}, "晓", {"陈晓东"}},          // one more character
      {"陈晓", {1, 1}, "", {"陈静", "陈晓东"}},  // a deletion at the end
      {"陈", {0, 1}, "", {}},                    // back to empty: the full list
      {"", {0, 0}, "赵", {}},                    // no match: the full list
      {"周", {1, 0}, "晓梅", {"周晓梅"}},        // a paste at the end
      {"陈东", {1, 0}, "晓", {"陈晓东"}},        // an edit in the middle
      {"刘洋", {0, 1}, "", {"刘洋"}},            // a deletion at the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.replacement);
    field->setText(c.before);
    // Both tables are put back to the unsearched state by hand, so that no case passes on what the
    // one before it left showing.
    level->searchTable()->setHidden(true);
    level->myTable()->setHidden(false);
    // The delegate is asked before the text changes, as the platform does it: it has to work out
    // the coming text itself, and the field takes that text only if it agrees.
    if (field->delegate()->shouldChangeCharactersInRange(*field, c.range, c.replacement))
      field->setText(platform::ui::replacingRange(c.before, c.range, c.replacement));
    if (c.found.empty()) {
      EXPECT_TRUE(level->searchTable()->isHidden());
      EXPECT_FALSE(level->myTable()->isHidden());
    } else {
      EXPECT_FALSE(level->searchTable()->isHidden());
      EXPECT_EQ(names(level->searchedDataArr()), c.found);
    }
  }

  // Return searches; a tap on a result opens that member.
  field->setText("晓");
  // Return goes to the field that has focus, so the field is tapped first.
  ASSERT_TRUE(driver.tap(field));
  ASSERT_TRUE(driver.pressReturn());
  driver.settle();
  EXPECT_EQ(names(level->searchedDataArr()), (std::vector<std::string>{"周晓梅", "陈晓东"}));
  // Row 1 of the results is 陈晓东, whose id the request below must carry. An index into the full
  // list would open somebody else.
  ASSERT_TRUE(driver.tap(level->searchTable()->cellForRowAtIndexPath({0, 1})));
  waitForAnswers();
  auto member = std::dynamic_pointer_cast<MyPerformanceController>(topOfStack());
  ASSERT_TRUE(member);
  EXPECT_EQ(receivedBodies("5095").back()["auserId"], "20304");
  EXPECT_TRUE(field->isHidden()) << "leaving hides the field";
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_TRUE(level->searchTable()->isHidden()) << "appearing again shows the full list";
  // Coming back hides the results but keeps the typed keyword.
  EXPECT_EQ(field->text(), "晓");
  stack()->popViewControllerAnimated(false);
  // This test's own pointer would keep the level alive after the pop, and the field is checked
  // only once the level has been let go.
  level.reset();
  driver.settle();
  EXPECT_FALSE(field->superview()) << "a popped level takes its field off the bar";
}

// At 568 and 480 points: the magnifier's first tap shows the field and
// raises no keys; typing begins with a tap on the field, and the
// magnifier's next tap searches and puts the keys away.
TEST_F(TeamScreens, TheMagnifierShowsTheFieldWithoutTakingTheKeys) {
  for (const double height : {568.0, 480.0}) {
    SCOPED_TRACE(height);
    // The height is set before the level is made, so the level is laid out for it from the start.
    useScreenHeight(height);
    auto level = openMembersLevel();
    ASSERT_TRUE(level);
    auto magnifier = level->navigationItem()->rightBarButtonItem()->customView();
    auto field = level->searchField();
    const auto& keyboard = platform::ui::Keyboard::shared();
    ASSERT_TRUE(driver.tap(magnifier));
    driver.settle();
    EXPECT_FALSE(field->isHidden());
    EXPECT_FALSE(field->isEditing()) << "the field took focus at the first tap";
    EXPECT_FALSE(keyboard.isVisible()) << "the keys came up at the first tap";
    ASSERT_TRUE(driver.tap(field));
    driver.settle();
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(keyboard.isVisible());
    // Typed through the keyboard into whichever field has focus, so it depends on the tap on the
    // field above.
    ASSERT_TRUE(driver.typeText("陈"));
    // The same button does two things: with the field hidden it shows it, and with the field
    // showing it searches and ends the editing.
    ASSERT_TRUE(driver.tap(magnifier));
    driver.settle();
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(names(level->searchedDataArr()), (std::vector<std::string>{"陈静", "陈晓东"}));
    field->setText("");
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(TeamScreens, AnotherAgentsTeamAndMemberAreRefused) {
  // The same agent id as in openMembersLevel but with tag 101 in place of 102; the server refuses
  // this pair.
  auto level = std::make_shared<MyTeamController>();
  level->setRequestAgentId("3001");
  level->setRequestTeamTag("101");
  stack()->pushViewController(level, false);
  ASSERT_TRUE(waitFor([this] { return !alertMessages().empty(); }));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无权查看该团队"});
  // Has to come before the second half: the wait there ends at the first alert it finds, and one
  // left over would end it too soon.
  dismissAlerts();
  EXPECT_TRUE(level->dataArr().empty());

  auto commission = std::make_shared<MyPerformanceController>();
  // Marks the screen as a member's commission; this and the user id are set before the push, which
  // sends the request.
  commission->setIsTeam(true);
  commission->setTeamM_UserId("5002");
  stack()->pushViewController(commission, false);
  ASSERT_TRUE(waitFor([this] { return !alertMessages().empty(); }));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无权查看该业务员佣金"});
  dismissAlerts();
}

TEST_F(TeamScreens, TheMemberScreenOpenedByClassName) {
  std::string error;
  // What a script's "open CLASS JSON" does.
  ASSERT_TRUE(kit::openScreen("TeamPerformanceController",
                              {{"agentId", "20301"}, {"agentName", "陈静"}, {"agentCode", "A1301"}},
                              error))
      << error;
  auto screen = std::dynamic_pointer_cast<TeamPerformanceController>(topOfStack());
  ASSERT_TRUE(screen);
  waitForAnswers();
  // The head picture is fetched apart from the figures and may come later than waitForAnswers, so
  // it gets its own wait. The image can still be null at first, hence the check before its name.
  ASSERT_TRUE(waitFor(
      [&] { return screen->header()->image() && screen->header()->image()->name().empty(); }));
  EXPECT_EQ(screen->title(), "业绩走势");
  EXPECT_EQ(screen->nameL()->text(), "姓名:陈静");
  EXPECT_EQ(screen->memberIdL()->text(), "工号:A1301");
  EXPECT_EQ(receivedBodies("5015").at(0)["auserId"], "20301");
  EXPECT_EQ(screen->traditonL()->textColor(), Color::rgb(0xd4, 0x6d, 0x19));
  EXPECT_EQ(screen->interConnectedL()->textColor(), Color::rgb(0x4b, 0x9a, 0x4b));
  // rfind with position 0 matches only at the start, so these check the caption and leave the
  // amount free.
  for (const auto& l : {screen->traditon_MonthPremL(), screen->interConnected_MonthPremL()})
    EXPECT_EQ(l->text().rfind("当月保费:", 0), 0u) << l->text();
  EXPECT_EQ(screen->traditon_FYCL()->text().rfind("当月FYC:", 0), 0u);
  // The top view runs from 88 to 218, so the strip placed at 198 covers its last 20 points. The
  // strip ends at 258, where the chart begins, and the chart fills the rest of the view.
  EXPECT_EQ(screen->topView()->frame(), platform::ui::Rect(0, 88, 320, 130));
  EXPECT_EQ(screen->instructionView()->frame(), platform::ui::Rect(0, 198, 320, 60));
  EXPECT_EQ(screen->trendCharView()->frame().y(), 258);
  EXPECT_EQ(screen->trendCharView()->frame().maxY(), screen->view()->frame().height());

  // Three lines on the totals' axis: online, offline, then the totals.
  auto chart = screen->trendChart();
  ASSERT_TRUE(chart);
  ASSERT_EQ(chart->lines().size(), 3u);
  EXPECT_EQ(chart->lines()[0].color, Color::rgb(0x5d, 0x98, 0x3e));
  EXPECT_EQ(chart->lines()[1].color, Color::rgb(0x3b, 0xdf, 0xbc));
  EXPECT_EQ(chart->lines()[2].color, Color::rgb(0x4e, 0xb3, 0xd1));
  // Every line has 12 points, so one index stands for the same place on each of them.
  for (const auto& line : chart->lines()) EXPECT_EQ(line.geometry.points.size(), 12u);
  // The totals are the largest values: their points lie highest.
  EXPECT_LE(chart->lines()[2].geometry.points[5].y, chart->lines()[1].geometry.points[5].y);
  EXPECT_TRUE(screen->trendCharView()->image());
  EXPECT_NE(screen->headerAddress().find("getPictureServlet?pictureId="), std::string::npos);
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "team_member.png"));
  EXPECT_TRUE(alertMessages().empty());
}

// A member's figures that fail say why in the screen's place after the
// alert; "点击重试" asks for the same member again and the figures come.
TEST_F(TeamScreens, AMembersFailedFiguresSayWhyAndTheRetryBringsThem) {
  // The shared helper goes through the failures: the first function opens the screen against one,
  // the second checks it after the retry and must leave the stack ready for the next.
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::alertedFailedAnswers("网络异常"), "5015",
      [&](const testsupport::FailedAnswer&) {
        std::string error;
        EXPECT_TRUE(kit::openScreen(
            "TeamPerformanceController",
            {{"agentId", "20301"}, {"agentName", "陈静"}, {"agentCode", "A1301"}}, error))
            << error;
        auto screen = std::dynamic_pointer_cast<TeamPerformanceController>(topOfStack());
        waitForAnswers();
        return screen;
      },
      [&](const auto& screen, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(kit::failureState(*screen).view()->isVisibleOnScreen());
        // The last request is the retry's; it must still carry the member's id and not fall back
        // to the signed-in agent.
        EXPECT_EQ(receivedBodies("5015").back()["auserId"], "20301");
        EXPECT_EQ(screen->traditon_MonthPremL()->text().rfind("当月保费:", 0), 0u);
        EXPECT_TRUE(alertMessages().empty());
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
  sim().clearFaults();
}

TEST_F(TeamScreens, AStalledHeadPictureLeavesTheScreenUsable) {
  // Only the picture's answer is held back, for three seconds; the figures come from another
  // service and aren't delayed.
  ASSERT_TRUE(
      sim().setFault({{"serviceCode", "getPictureServlet"}, {"fault", "stall"}, {"seconds", 3}}));
  auto screen = std::make_shared<TeamPerformanceController>();
  TeamModel member;
  member.teamAgentId = "20302";
  member.teamAgentName = "刘洋";
  screen->setMemberInfo(member);
  stack()->pushViewController(screen, false);
  // This screen is pushed by hand, so its figures are asked for explicitly, with the same id as in
  // the member set above.
  screen->getTeamMemberSalesmanAchievement("20302");
  waitForAnswers();
  // The figures and the chart are there while the picture has not come.
  const auto before = screen->header()->image();
  EXPECT_TRUE(screen->trendChart());
  EXPECT_NE(screen->traditon_MonthPremL()->text(), "");
  EXPECT_EQ(screen->header()->image(), before);
  // Leaving while the picture may still be on its way is part of the test: a late answer must not
  // need the screen.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  sim().clearFaults();
}

// agent04 leads no team.
class EmptyTeam : public managetest::ManageScreenTest {
 protected:
  // The account is held in static members shared with the other suites, so it is changed before
  // the base set-up runs.
  static void SetUpTestSuite() {
    userName = "agent04";
    password = "222222";
    ManageScreenTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    ScreenTest::TearDownTestSuite();
    // Put back after the tear-down, so that suites run later in the same process start as agent01
    // again.
    userName = "agent01";
    password = "123456";
  }
};

TEST_F(EmptyTeam, ShowsTheNoDataPictureAndIgnoresPullUps) {
  auto screen = openScreen<MyTeamController>("MyTeamController");
  ASSERT_TRUE(screen);
  settleRequests();
  driver.settle();
  // An empty team is an ordinary answer and not a failure: the picture shows, there is no further
  // page to ask for, and no alert is raised.
  EXPECT_FALSE(screen->noDataView()->isHidden());
  EXPECT_TRUE(screen->dataArr().empty());
  EXPECT_FALSE(screen->hasMore());
  EXPECT_TRUE(alertMessages().empty());
}

}  // namespace
