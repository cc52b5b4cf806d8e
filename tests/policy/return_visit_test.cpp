// The return-visit result search with its appointment pop-up, and the
// appointment feedback with its result pop-up, against agentsim as agent01
// uses them (the service tab opens both screens by class name).
#include "kit/list_test_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "policy/hui_fang_fan_kui_table_view_cell.h"
#include "policy/hui_fang_fan_kui_view_controller.h"
#include "policy/hui_fang_result_table_view_cell.h"
#include "policy/hui_fang_result_view.h"
#include "policy/hui_fang_result_view_controller.h"
#include "policy/inquiry_list.h"
#include "policy/policy_fixture.h"
#include "policy/yu_yue_hui_fang_view.h"
#include "service/session/shared_instance.h"
#include "support/failed_answers.h"
#include "support/text_geometry.h"

namespace policytest {
namespace {

using nlohmann::json;
using platform::ui::DatePickerWheel;

// Follows return visits on two screens: a search whose failed visits can be given an appointment,
// and a paged feedback list whose rows open the visit result. Both fixtures open their screen by
// class name and wait for answers before anything is read. A pop-up is looked up through the
// driver, filled in and closed again, and its dimming layer is checked along with it. The tests
// compare the alerts and the requests the server received, which separates what the screen refuses
// itself from what the server refuses. This helper reads a direct child label by its identifier.
std::string labelText(platform::ui::View& root, const char* identifier) {
  for (const auto& v : root.subviews())
    if (v->restorationIdentifier() == identifier)
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v)) return label->text();
  return "<none>";
}

// A null view counts as not on the window, so callers can pass whatever they hold without checking
// it first.
bool onWindow(const std::shared_ptr<platform::ui::View>& view) {
  return view && view->window() != nullptr;
}

class ReturnVisitSearch : public PolicyScreenTest {
 protected:
  void SetUp() override {
    PolicyScreenTest::SetUp();
    screen = openScreen<HuiFangResultViewController>("HuiFangResultViewController");
    driver.settle();
  }
  // Replaces the field's text, taps the button and waits for the answer. A failed tap ends only
  // this helper, and the calling test goes on to its own checks.
  void search(const std::string& text) {
    screen->searchTF()->setText(text);
    ASSERT_TRUE(driver.tap(outlet("searchBtn")));
    answer();
  }
  // Null when the table has no cell for the row or the cell is of another class.
  std::shared_ptr<HuiFangResultTableViewCell> cellAt(int row) {
    return std::dynamic_pointer_cast<HuiFangResultTableViewCell>(
        screen->tableV()->cellForRowAtIndexPath({0, row}));
  }
  std::shared_ptr<HuiFangResultViewController> screen;
};

TEST_F(ReturnVisitSearch, AHoldersNameListsResultsAndAFailedVisitBooksAnAppointment) {
  EXPECT_EQ(screen->title(), "回访结果查询");
  const double h = platform::ui::Screen::main().bounds().height();
  // The table gives up 168 points for what stands above and below it; on a 568 point screen it is
  // 400 high.
  EXPECT_EQ(screen->tableV()->frame().height(), h - 168);

  // Blanks only: the alert, nothing sent. The return key searches as
  // "查询" does.
  search(" \n ");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写保单号或者姓名"});
  dismissAlerts();
  ASSERT_TRUE(driver.typeInto(screen->searchTF(), "王芳"));
  ASSERT_TRUE(driver.pressReturn());
  answer();
  EXPECT_FALSE(screen->searchTF()->isFirstResponder());
  // The blank search may have left characters in the field, so the request is compared with the
  // field's own text and not with a fixed name.
  EXPECT_EQ(lastBody("5060"), (json{{"inputStr", screen->searchTF()->text()}}))
      << "Return did not search with what the field shows";
  EXPECT_NE(screen->searchTF()->text().find("王芳"), std::string::npos);

  search(" 王芳 ");
  // Blanks matter only in deciding whether the field is empty. A real name is sent just as typed,
  // with the blanks around it.
  EXPECT_EQ(lastBody("5060"), (json{{"inputStr", " 王芳 "}}));
  ASSERT_EQ(screen->resouceArr().size(), 3u);
  EXPECT_TRUE(screen->noDataView()->isHidden());
  // The link shows on the failed visit only; reloading reuses the cells
  // without adding recognisers.
  screen->tableV()->reloadData();
  driver.settle();
  screen->tableV()->reloadData();
  driver.settle();
  for (int row = 0; row < 3; ++row) {
    auto cell = cellAt(row);
    ASSERT_TRUE(cell);
    // Of the three visits, only the last one failed, so only that row offers an appointment.
    EXPECT_EQ(cell->yuYueL()->isHidden(), row != 2) << row;
    // The tag is the row plus one: row 2 carries 3, and no row carries 0.
    EXPECT_EQ(cell->yuYueL()->tag(), row + 1);
    // A second recogniser, added when a cell is reused, would make one tap act twice.
    EXPECT_EQ(cell->yuYueL()->gestureRecognizers().size(), 1u);
    EXPECT_EQ(labelText(*cell->contentView(), "holderName"), "王芳");
  }
  const auto third = screen->resouceArr()[2];
  EXPECT_EQ(labelText(*cellAt(2)->contentView(), "reason"), third["reason"]);
  keepScreen("policy-return-visit-results.png");

  ASSERT_TRUE(driver.tap(cellAt(2)->yuYueL()));
  driver.settle();
  auto popup = driver.find<YuYueHuiFangView>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->number(), third["policyCode"]);
  EXPECT_EQ(popup->name(), "王芳");
  // This holds because the fixture starts the clock on a full minute: the few virtual seconds
  // spent so far do not reach the next one.
  EXPECT_EQ(popup->dateL()->text(), SharedInstance::now());
  EXPECT_TRUE(onWindow(popup->overlayView()));
  ASSERT_TRUE(popup->datePicker());
  EXPECT_EQ(popup->datePicker()->locale(), "zh_CN");
  EXPECT_EQ(popup->datePicker()->superview()->frame().y(),
            platform::ui::Screen::main().bounds().height() - YuYueHuiFangView::kPanelHeight);
  keepScreen("policy-return-visit-appointment.png");

  // Tomorrow at 08:59: refused here, nothing sent.
  const auto tomorrow = platform::civilTimeFromSeconds(platform::RunLoop::main().now() + 86400, "");
  auto picker = popup->datePicker();
  // Year and month are turned before the day, so that the day is chosen in a month that has it,
  // also when tomorrow is the first of the next month.
  picker->turnWheel(DatePickerWheel::Year, tomorrow.year);
  picker->turnWheel(DatePickerWheel::Month, tomorrow.month);
  picker->turnWheel(DatePickerWheel::Day, tomorrow.day);
  picker->turnWheel(DatePickerWheel::Hour, 8);
  picker->turnWheel(DatePickerWheel::Minute, 59);
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", tomorrow.year, tomorrow.month, tomorrow.day);
  EXPECT_EQ(popup->dateL()->text(), std::string(day) + " 08:59");
  ASSERT_TRUE(driver.tap(outlet("yuYueBtn")));
  answer();
  // 08:59 is one minute before the first bookable time. The pop-up refuses it by itself, as the
  // empty request list below confirms.
  EXPECT_EQ(alertMessages(), std::vector<std::string>{YuYueHuiFangView::kOutsideHours});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5061").empty());

  // 10:00 is booked; the alert's button closes the pop-up and its dimming.
  picker->turnWheel(DatePickerWheel::Hour, 10);
  picker->turnWheel(DatePickerWheel::Minute, 0);
  ASSERT_TRUE(driver.tap(outlet("yuYueBtn")));
  answer();
  // The time is sent in the form the label shows: date, blank, hours and minutes.
  EXPECT_EQ(lastBody("5061"), (json{{"policyCode", third["policyCode"]},
                                    {"customerName", "王芳"},
                                    {"answerTime", std::string(day) + " 10:00"}}));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"预约成功"});
  // The alert of a successful booking does not close the pop-up yet; its button does, and takes
  // the dimming layer along.
  EXPECT_TRUE(onWindow(popup));
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  EXPECT_FALSE(onWindow(popup));
  EXPECT_FALSE(onWindow(popup->overlayView()));
  EXPECT_FALSE(driver.find<YuYueHuiFangView>());

  // A refusal shows the server's text and leaves the pop-up open; the back
  // button closes it.
  ASSERT_TRUE(driver.tap(cellAt(2)->yuYueL()));
  driver.settle();
  popup = driver.find<YuYueHuiFangView>();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5061"},
                              {"fault", "refuse"},
                              {"message", "预约时间不在工作时间内"},
                              {"times", 1}}));
  // The booking takes its time from this label, so setting the text does the work of the wheels.
  // 10:00 passes the pop-up's own check, and the refusal then comes from the server.
  popup->dateL()->setText(std::string(day) + " 10:00");
  ASSERT_TRUE(driver.tap(outlet("yuYueBtn")));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"预约时间不在工作时间内"});
  dismissAlerts();
  EXPECT_TRUE(onWindow(popup));
  ASSERT_TRUE(driver.tap(outlet("backBtn")));
  driver.settle();
  EXPECT_FALSE(onWindow(popup->overlayView()));
}

// Covers the whole screen as it first opens, before a search: no text may be cut off or lie over
// another.
TEST_F(ReturnVisitSearch, TheNotesUnderTheTableEndOnTheScreen) {
  driver.settle();
  EXPECT_EQ(screentest::cutTexts(*screen->view()), std::vector<std::string>{});
  EXPECT_EQ(screentest::overlappingTexts(*screen->view()), std::vector<std::string>{});
}

// "确定预约" waits while its booking is out, so a second tap books nothing;
// the same booking made again later (past the minutes in which the server
// takes it for a repeat of the first and answers as it did) is refused by
// the server in words, and the pop-up stays for another time.
TEST_F(ReturnVisitSearch, AVisitIsBookedOnceForAMinute) {
  search("王芳");
  ASSERT_EQ(screen->resouceArr().size(), 3u);
  const auto tomorrow = platform::civilTimeFromSeconds(platform::RunLoop::main().now() + 86400, "");
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d 11:15", tomorrow.year, tomorrow.month,
                tomorrow.day);
  // Both bookings go through this helper with the same visit and the same time; that sameness is
  // what the server objects to the second time.
  auto open = [&] {
    EXPECT_TRUE(driver.tap(cellAt(2)->yuYueL()));
    driver.settle();
    auto popup = driver.find<YuYueHuiFangView>();
    if (popup) popup->dateL()->setText(when);
    return popup;
  };
  auto popup = open();
  ASSERT_TRUE(popup && popup->yuYueBtn());
  {
    // Holds the booking's answer back until the gate is opened, which gives the test a moment in
    // which the request is out and the button can be looked at.
    auto gate = platform::AnswerGate::forServiceCode("5061");
    ASSERT_TRUE(driver.tap(outlet("yuYueBtn")));
    EXPECT_FALSE(popup->yuYueBtn()->isEnabled());
    // A second press (the keyboard's, say) reaches the button while it waits.
    popup->yuYueBtn()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
    gate.open();
    answer();
  }
  EXPECT_EQ(receivedBodies("5061").size(), 1u);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"预约成功"});
  dismissAlerts();
  driver.settle();
  EXPECT_FALSE(onWindow(popup));

  // 301 seconds is one second more than five minutes.
  ASSERT_TRUE(sim().advanceClock(301));
  popup = open();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(driver.tap(outlet("yuYueBtn")));
  answer();
  // The second booking does reach the server. The pop-up does not remember earlier bookings, so
  // the refusal is the server's alone.
  EXPECT_EQ(receivedBodies("5061").size(), 2u);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"该保单已预约此时间的回访,请勿重复预约"});
  dismissAlerts();
  EXPECT_TRUE(onWindow(popup));
  EXPECT_TRUE(popup->yuYueBtn()->isEnabled()) << "another time can be chosen";
  ASSERT_TRUE(driver.tap(outlet("backBtn")));
  driver.settle();
}

// A booking whose answer fails says why; the pop-up stays with its time,
// ready to book again.
TEST_F(ReturnVisitSearch, ABookingWhoseAnswerFailsSaysWhyAndStaysOpen) {
  search("王芳");
  ASSERT_EQ(screen->resouceArr().size(), 3u);
  ASSERT_TRUE(driver.tap(cellAt(2)->yuYueL()));
  driver.settle();
  auto popup = driver.find<YuYueHuiFangView>();
  ASSERT_TRUE(popup && popup->yuYueBtn());
  // Two days ahead at 15:45, which lies inside the afternoon hours, so the pop-up's own check
  // never stands in the way of the failures tried below.
  const auto day = platform::civilTimeFromSeconds(platform::RunLoop::main().now() + 2 * 86400, "");
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d 15:45", day.year, day.month, day.day);
  popup->dateL()->setText(when);
  // One pop-up goes through every kind of failure in turn. Each must raise exactly one alert and
  // give the button back, or the next pass could not tap it.
  for (const auto& way : testsupport::failedAnswers("网络异常请稍候重试")) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, "5061")));
    ASSERT_TRUE(driver.tap(outlet("yuYueBtn")));
    answer();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{way.reason});
    dismissAlerts();
    EXPECT_TRUE(onWindow(popup));
    EXPECT_TRUE(popup->yuYueBtn()->isEnabled());
  }
  // Each fault lasted for one answer, so this booking gets through. The time is not set again: the
  // one entered before the failures still serves.
  ASSERT_TRUE(driver.tap(outlet("yuYueBtn")));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"预约成功"});
  dismissAlerts();
  driver.settle();
  EXPECT_FALSE(onWindow(popup));
}

TEST_F(ReturnVisitSearch, AnEmptyAnswerShowsTheNoDataPicture) {
  // Starts with three rows in the table, so that the empty answer has something to clear.
  search("王芳");
  ASSERT_EQ(screen->tableV()->numberOfRowsInSection(0), 3);
  EXPECT_TRUE(screen->noDataView()->isHidden());
  search("查无此人");
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(screen->noDataView()->isHidden());
  // Finding nobody is a proper answer: the picture shows, and the screen does not count it as a
  // failure.
  EXPECT_FALSE(screen->failedAnswer());
}

// A search whose answer fails leaves no earlier rows: the failure state under
// the search bar says why, and its retry searches the same text again.
TEST_F(ReturnVisitSearch, AFailedSearchSaysWhyUnderTheSearchBarAndAsksAgain) {
  for (const auto& way : testsupport::failedAnswers("网络异常请稍候重试")) {
    SCOPED_TRACE(way.name);
    // Fills the table first. The failing search then uses a different text, so a retry that
    // repeated the older one would be caught by the request check below.
    search("王芳");
    ASSERT_EQ(screen->tableV()->numberOfRowsInSection(0), 3);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, "5060")));
    search("王");
    EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 0);
    // The failure state has to fit between the search field and the table's lower edge, which
    // leaves the user free to search for something else.
    ASSERT_TRUE(kit::failureState(*screen).view());
    // The search bar above and the notes below stay in sight.
    EXPECT_GE(kit::failureState(*screen).view()->frame().y(), screen->searchTF()->frame().maxY());
    EXPECT_LE(kit::failureState(*screen).view()->frame().maxY(), screen->tableV()->frame().maxY());
    EXPECT_TRUE(driver.findByOutlet("searchBtn")->isVisibleOnScreen());
    expectSaysWhyAndAsksAgain(*screen, way.reason, testsupport::inquiryAlerts(way));
    EXPECT_EQ(lastBody("5060"), (json{{"inputStr", "王"}}));
    // The shorter text may match more holders than the full name, so the test asks for some rows
    // and not for a number.
    EXPECT_GT(screen->tableV()->numberOfRowsInSection(0), 0);
  }
}

// The bookable hours run from 09:00 to 12:30 and from 13:30 to 20:30, with all four end points
// included. One minute outside an end point is refused, and so is a text without a time.
TEST(WorkingHours, OnlyTheTimeOfDayCounts) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"2026-12-14 09:00", true},  {"2026-12-14 12:30", true},
      {"2026-12-14 12:31", false}, {"2026-12-14 08:59", false},
      {"2026-12-14 13:29", false}, {"2026-12-14 13:30", true},
      {"2026-12-14 20:30", true},  {"2026-12-14 20:31", false},
      {"2026-12-13 10:00", true},  // a Sunday
      {"2026-12-14", false},       {"", false},
  };
  for (const auto& [text, within] : cases)
    EXPECT_EQ(YuYueHuiFangView::isWithinWorkingHours(text), within) << text;
}

class VisitFeedback : public PolicyScreenTest {
 protected:
  // Returns after the first page has been answered, or has failed if a fault was set beforehand.
  std::shared_ptr<HuiFangFanKuiViewController> open() {
    auto screen = openScreen<HuiFangFanKuiViewController>("HuiFangFanKuiViewController");
    answer();
    return screen;
  }
  // Asks the screen for the cell and not the table, so a row further down, such as row 10, can be
  // read without scrolling to it.
  std::string resultOf(HuiFangFanKuiViewController& screen, int row) {
    auto table = screen.classObj()->tableClass()->tableObj();
    auto cell = std::dynamic_pointer_cast<HuiFangFanKuiTableViewCell>(
        screen.cellForRowAtIndexPath(*table, {0, row}));
    return cell ? cell->resultL()->text() : "<none>";
  }
};

TEST_F(VisitFeedback, PagesTheFeedbackAsksAFailedPageAgainAndRowsShowTheirResult) {
  auto screen = open();
  EXPECT_EQ(screen->title(), "预约回访反馈");
  EXPECT_EQ(lastBody("5062"), (json{{"pageNo", "1"}}));
  auto container = screen->classObj();
  auto table = container->tableClass()->tableObj();
  EXPECT_EQ(container->ObjectArray().size(), 10u);
  // The counter names the page to ask for next, so it stands at 2 once the first page is in.
  EXPECT_EQ(screen->pageNo(), 2);
  EXPECT_EQ(resultOf(*screen, 0), "未处理");
  keepScreen("policy-visit-feedback.png");

  // Page 2 fails: the first page stays, an alert says why and the next pull
  // asks for it again.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5062"}, {"fault", "drop"}, {"times", 1}}));
  kittest::pullUp(driver, table, 80);
  driver.wait(2);
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常请稍候重试"});
  dismissAlerts();
  EXPECT_EQ(container->ObjectArray().size(), 10u);
  // The counter moves on only when a page arrives. Had it moved on after the failure, the next
  // pull would skip ten rows.
  EXPECT_EQ(screen->pageNo(), 2);
  EXPECT_TRUE(onWindow(container));
  for (int page = 2; page <= 3; ++page) {
    kittest::pullUp(driver, table, 80);
    driver.wait(2);
    answer();
  }
  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5062")) pages.push_back(body["pageNo"]);
  // The repeated 2 is the failed pull and its second try. This screen sends every page number as
  // text, unlike the later pages of the payment list.
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "2", "3"}));
  EXPECT_EQ(container->ObjectArray().size(), 25u);
  EXPECT_EQ(screen->pageNo(), 4);
  // All 25 rows are in after the third page, so the footer goes.
  EXPECT_FALSE(container->hasLoadMoreFooter());
  EXPECT_EQ(resultOf(*screen, 10), "已处理");

  // Row 1 names a failed visit: its result in the pop-up.
  const auto row1 = inquiry::rowAt(*container, 1);
  screen->didSelectRowAtIndexPath(*table, {0, 1});
  answer();
  // The row's policy number is looked up with the service code the search screen uses, so both
  // show the same kind of result.
  EXPECT_EQ(lastBody("5060"), (json{{"inputStr", row1["policyCode"]}}));
  auto popup = driver.find<HuiFangResultView>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(labelText(*popup, "policyCode"), row1["policyCode"]);
  EXPECT_EQ(labelText(*popup, "holderName"), row1["holderName"]);
  EXPECT_EQ(labelText(*popup, "state"), "回访不成功");
  EXPECT_TRUE(onWindow(popup->overlayView()));
  keepScreen("policy-visit-result-popup.png");
  ASSERT_TRUE(driver.tap(outlet("dismissBtn")));
  driver.settle();
  EXPECT_FALSE(onWindow(popup));
  // The dimming layer is a view of its own; left behind, it would lie over the list after the
  // pop-up has gone.
  EXPECT_FALSE(onWindow(popup->overlayView()));

  // The first row, the one a person taps first, shows its result too; the
  // fourth names a policy whose result is no longer kept.
  const auto row0 = inquiry::rowAt(*container, 0);
  screen->didSelectRowAtIndexPath(*table, {0, 0});
  answer();
  EXPECT_TRUE(alertMessages().empty());
  popup = driver.find<HuiFangResultView>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(labelText(*popup, "policyCode"), row0["policyCode"]);
  ASSERT_TRUE(driver.tap(outlet("dismissBtn")));
  driver.settle();
  EXPECT_FALSE(onWindow(popup));

  screen->didSelectRowAtIndexPath(*table, {0, 3});
  answer();
  // With no result to show, an alert takes the place of the pop-up, so no empty pop-up may be
  // found afterwards.
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"未查询到详细信息"});
  dismissAlerts();
  EXPECT_FALSE(driver.find<HuiFangResultView>());
}

TEST_F(VisitFeedback, AFirstPageThatDoesNotArriveSaysWhyAndTheRetryBringsTheRows) {
  for (const auto& way : testsupport::failedAnswers("网络异常请稍候重试")) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, "5062")));
    auto screen = open();
    // The first page has not arrived, so the counter still stands at 1 and the retry asks for that
    // page again.
    EXPECT_EQ(screen->pageNo(), 1);
    expectSaysWhyAndAsksAgain(*screen, way.reason, testsupport::inquiryAlerts(way));
    EXPECT_EQ(screen->classObj()->ObjectArray().size(), 10u);
    EXPECT_TRUE(screen->classObj()->isVisibleOnScreen());
    EXPECT_EQ(screen->pageNo(), 2);
    // Each kind of failure gets a fresh screen; the old one is taken off the stack first.
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

}  // namespace
}  // namespace policytest
