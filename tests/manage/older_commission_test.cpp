// The older road to one month's commission: the month query pop-up with its
// wheel, the month's summary and its older detail page.
#include <httplib.h>

#include "kit/app_host.h"
#include "kit/app_user_settings.h"
#include "kit/date_calculate.h"
#include "manage/commission_detail_controller.h"
#include "manage/commission_month_entry.h"
#include "manage/commission_page_address.h"
#include "manage/commission_poll_view.h"
#include "manage/commission_summary_controller.h"
#include "manage/local_date.h"
#include "manage/manage_screen_test.h"
#include "manage/my_performance_controller.h"
#include "manage/pinned_clock_suite.h"
#include "platform/foundation/civil_time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/month_year_picker.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "service/codec/md5.h"
#include "support/failed_answers.h"
#include "support/log_sink_guard.h"

namespace {

using managetest::thisYear;
using platform::ui::Color;

TEST(MonthEntry, TheMonthCheck) {
  const struct {
    const char* text;
    bool passes;
  } cases[] = {{"2015-05", true},   {"-05", true},       {"2015-12", true}, {"2015-5", false},
               {"2015-00", false},  {"2015-13", false},  {"201505", false}, {"", false},
               {"2015-05-", false}, {"2015--05", false}, {"2015-0a", false}};
  for (const auto& c : cases) EXPECT_EQ(examineTheDateString(c.text), c.passes) << c.text;
}

TEST(MonthEntry, ThePerCharacterFilter) {
  const struct {
    const char* text;
    const char* replacement;
    bool accepted;
  } cases[] = {
      {"2015", "0", true},    {"2015", "-", true},    {"2015-", "-", false}, {"2015-0", "", true},
      {"2015", "345", true},  {"", "2015-06", false}, {"2015", "a", false},  {"2015", "9-", true},
      {"2015-", "9-", false}, {"2015", "531", false}, {"2015-06", "", true}, {"", "6789-", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(acceptsMonthEdit(c.text, c.replacement), c.accepted)
        << c.text << " + " << c.replacement;
}

TEST(MonthYearWheel, YearsMonthsAndTheDelegate) {
  struct Listener : platform::ui::MonthYearPickerDelegate {
    int changes = 0;
    void monthPickerDidChangeDate(platform::ui::MonthYearPicker&) override { ++changes; }
  };
  auto listener = std::make_shared<Listener>();
  auto picker = std::make_shared<platform::ui::MonthYearPicker>();
  picker->setMinimumYear(1950);
  picker->setMaximumYear(2050);
  picker->setDelegate(listener);
  picker->setDate(platform::secondsFromCivilTime({2024, 1, 31, 10, 0, 0}, ""));
  auto wheels = picker->pickerView();
  EXPECT_EQ(wheels->numberOfRowsInComponent(0), 101);
  EXPECT_EQ(wheels->numberOfRowsInComponent(1), 12);
  EXPECT_EQ(wheels->titleForRow(0, 0), "1950");
  EXPECT_EQ(wheels->titleForRow(1, 1), "02");
  EXPECT_EQ(wheels->selectedRowInComponent(0), 2024 - 1950);
  EXPECT_EQ(listener->changes, 0) << "setting in code tells nobody";
  // February: the 31st falls back to the month's last day.
  wheels->turnWheel(1, 1);
  EXPECT_EQ(listener->changes, 1);
  EXPECT_EQ(picker->civilDate().month, 2);
  EXPECT_EQ(picker->civilDate().day, 29);
  wheels->turnWheel(0, 2050 - 1950);
  EXPECT_EQ(picker->civilDate().year, 2050);
  EXPECT_EQ(listener->changes, 2);
  // A date beyond the years is held within them.
  picker->setDate(platform::secondsFromCivilTime({2100, 5, 1, 0, 0, 0}, ""));
  EXPECT_EQ(picker->civilDate().year, 2050);
}

class OlderCommission : public managetest::PinnedClockSuite {
 protected:
  std::shared_ptr<CommissionSummaryController> openSummary(const std::string& month) {
    auto summary = openScreen<CommissionSummaryController>("CommissionSummaryController",
                                                           {{"commissionMonth", month}});
    waitForAnswers();
    return summary;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> children(const platform::ui::View& root, int64_t tag) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& child : root.subviews())
      if (auto view = std::dynamic_pointer_cast<T>(child); view && view->tag() == tag)
        out.push_back(view);
    return out;
  }
};

TEST_P(OlderCommission, ThePopUpTheWheelTheSummaryAndTheDetail) {
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&lines](const std::string& line) { lines.push_back(line); });
  auto holder = openScreen<MyPerformanceController>("CommissionPollView");
  ASSERT_TRUE(holder);
  waitForAnswers();
  auto poll = holder->myPollView();
  ASSERT_TRUE(poll);
  ASSERT_TRUE(poll->window()) << "the pop-up lies over the window";
  EXPECT_EQ(poll->frame().size, (platform::ui::Size{280, 200}));
  EXPECT_TRUE(driver.findByText("佣金查询"));
  EXPECT_TRUE(driver.findByText("佣金年月"));
  EXPECT_TRUE(driver.findByText("提 交"));
  auto field = poll->dateField();
  // This month, on the suite's clock.
  EXPECT_EQ(field->text(), (managetest::PaidMonth{thisYear(), managetest::thisMonth()}.text()));

  // Typing: a second "-" is refused with the alert and changes nothing.
  field->setText("");
  ASSERT_TRUE(driver.typeInto(field, "2015-0"));
  ASSERT_TRUE(driver.typeText("-"));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请正确输入"});
  dismissAlerts();
  EXPECT_EQ(field->text(), "2015-0");
  field->resignFirstResponder();  // the keyboard goes down
  // An incomplete month is refused at the commit.
  ASSERT_TRUE(driver.tap(poll->commitButton()));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请正确输入"});
  dismissAlerts();
  EXPECT_EQ(holder, topOfStack());

  // The wheel: made once, slid up under the pop-up, writing each change.
  ASSERT_TRUE(driver.tap(poll->calendarButton()));
  driver.wait(0.7);
  auto wheel = poll->monthPicker();
  ASSERT_TRUE(wheel);
  const auto screen = platform::ui::Screen::main().bounds();
  EXPECT_EQ(wheel->frame(),
            platform::ui::Rect((screen.width() - 250) / 2, screen.height() - 216, 250, 180));
  EXPECT_EQ(wheel->minimumYear(), 1950);
  EXPECT_EQ(wheel->maximumYear(), 2050);
  EXPECT_FALSE(field->isEditing());
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "commission_poll.png"));
  const int year = thisYear() - 1;
  driver.pickRow(wheel->pickerView(), 0, year - 1950);
  driver.pickRow(wheel->pickerView(), 1, 5);
  EXPECT_EQ(field->text(), std::to_string(year) + "-06");
  ASSERT_TRUE(driver.tap(poll->calendarButton()));
  EXPECT_EQ(poll->monthPicker(), wheel) << "a second tap keeps the wheel";

  // The pop-up stands clear of the wheel: the whole button is in sight.
  const auto button = poll->commitButton()->convertRect(poll->commitButton()->bounds(), nullptr);
  EXPECT_LE(button.maxY(), wheel->frame().minY());
  for (const auto& finding : platform::render::checkScreen())
    if (finding.fault != platform::render::ScreenFault::LowContrast)  // the design's palette
      ADD_FAILURE() << platform::render::describe(finding);
  ASSERT_TRUE(driver.tap(poll->commitButton()));
  waitForAnswers();
  EXPECT_FALSE(poll->window()) << "the commit closes the pop-up";
  EXPECT_FALSE(wheel->window());
  EXPECT_FALSE(CommissionPollView::raised());
  auto summary = std::dynamic_pointer_cast<CommissionSummaryController>(topOfStack());
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->title(), "我的佣金");
  const auto bodies = receivedBodies("5051");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["month"], std::to_string(year) + "-06");
  EXPECT_EQ(bodies[0]["agentId"], session().agentId().value_or("?"));
  EXPECT_TRUE(driver.findByText("应发佣金"));
  EXPECT_TRUE(driver.findByText("实发佣金"));
  EXPECT_EQ(session().userTotalInfoDic().value("agentRealName", ""), "张三丰");
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "commission_summary.png"));

  // The link opens the older page at its exact address.
  ASSERT_TRUE(driver.tapText("查看详情 >>"));
  driver.settle();
  auto detail = std::dynamic_pointer_cast<CommissionDetailController>(topOfStack());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "佣金详情");
  const std::string digest = service::md5Hex("123456", false);
  EXPECT_EQ(detail->detailUrl(), sim().baseUrl() + "/vek/servlet/commissionDetail?agentId=" +
                                     session().userId().value_or("?") +
                                     "&month=" + std::to_string(year) + "-06&encryptpwd=" + digest);
  ASSERT_TRUE(waitFor([&] { return !detail->detailWeb()->isLoading(); }));
  driver.settle();
  EXPECT_NE(detail->detailWeb()
                ->stringByEvaluatingJavaScript("document.body.innerText")
                .find(std::to_string(year) + "年6月佣金明细"),
            std::string::npos);

  // Back on the summary every row keeps its colour.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  auto& root = *summary->view();
  const auto names = children<platform::ui::Label>(root, CommissionSummaryController::kNameTag);
  const auto values = children<platform::ui::Label>(root, CommissionSummaryController::kValueTag);
  const auto links = children<platform::ui::Button>(root, CommissionSummaryController::kLinkTag);
  ASSERT_FALSE(names.empty());
  ASSERT_EQ(values.size() + 1, names.size());
  ASSERT_EQ(links.size(), 1u);
  for (const auto& l : names) EXPECT_EQ(l->textColor(), Color::rgb(0x89, 0x7e, 0x72));
  for (const auto& l : values) EXPECT_EQ(l->textColor(), Color::rgb(0x28, 0x2f, 0x24));
  EXPECT_EQ(links[0]->titleLabel()->textColor(), Color::rgb(0x00, 0x6b, 0xfd));
  logSink.end();
  for (const auto& line : lines) EXPECT_EQ(line.find(digest), std::string::npos) << line;
}

TEST_P(OlderCommission, RowsStackFiveApartAndTheBandEndsAtTheLastName) {
  auto summary = openSummary(std::to_string(thisYear() - 1) + "-03");
  ASSERT_TRUE(summary);
  const auto names = children<platform::ui::Label>(*summary->view(), 0);
  // agent01's payout rows, then the link's row: two take a second line,
  // "营业税及附加" for its name in 70 points and "发薪账户" for its value
  // (the account number).
  const std::pair<const char*, double> rows[] = {
      {"应发佣金", 25}, {"管理津贴", 25}, {"个人所得税", 25}, {"营业税及附加", 35},
      {"实发佣金", 25}, {"发放日期", 25}, {"发薪账户", 35},   {"佣金详情", 25},
  };
  ASSERT_EQ(names.size(), std::size(rows));
  double top = 5;
  for (size_t i = 0; i < names.size(); ++i) {
    const auto& name = names[i];
    SCOPED_TRACE(name->text());
    EXPECT_EQ(name->text(), rows[i].first);
    EXPECT_EQ(name->frame().x(), 46);
    EXPECT_EQ(name->frame().y(), top);
    EXPECT_LE(name->frame().width(), 70);
    EXPECT_EQ(name->frame().height(), rows[i].second);
    top = name->frame().maxY() + 5;
  }
  EXPECT_EQ(summary->lastLeftL(), names.back());
}

// A value of two lines is shown whole, in a row as high as it needs, and
// the next row starts under it.
TEST_P(OlderCommission, ATwoLineValueIsShownWhole) {
  const std::string longValue = "12345.67元（含奖金）";
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5051"},
                              {"fault", "answer"},
                              {"answer",
                               {{"code", "200"},
                                {"message", "成功"},
                                {"rowGroup",
                                 {{{"rows",
                                    {{{"rowName", "应发佣金"}, {"rowValue", longValue}},
                                     {{"rowName", "实发佣金"}, {"rowValue", "100.00"}}}}}}}}}}));
  auto summary = openSummary("2020-01");
  sim().clearFaults();
  ASSERT_TRUE(summary);
  const auto names =
      children<platform::ui::Label>(*summary->view(), CommissionSummaryController::kNameTag);
  ASSERT_EQ(names.size(), 3u);
  std::shared_ptr<platform::ui::Label> value;
  for (const auto& label :
       children<platform::ui::Label>(*summary->view(), CommissionSummaryController::kValueTag))
    if (label->text() == longValue) value = label;
  ASSERT_TRUE(value);
  EXPECT_EQ(value->frame().height(), 35);
  EXPECT_EQ(names[0]->frame().height(), 35);
  EXPECT_GE(names[1]->frame().minY(), value->frame().maxY());
  EXPECT_EQ(names[1]->frame().height(), 25) << "a one-line row stays 25 high";
  // Nothing cut, and the link's title clear of its row's name.
  for (const auto& finding : platform::render::checkScreen())
    if (finding.fault != platform::render::ScreenFault::LowContrast)  // the design's palette
      ADD_FAILURE() << platform::render::describe(finding);
}

// An empty answer says "未获取到数据"; one that is refused, dropped or
// cannot be read says why in the failure state after its alert, and
// "点击重试" asks again: the good answer brings the rows and takes the
// failure state away.
TEST_P(OlderCommission, EmptyRefusedAndFailedSummaries) {
  const std::string paid = std::to_string(thisYear() - 1) + "-03";
  auto noDataShown = [this](CommissionSummaryController& summary) {
    bool shown = false;
    for (const auto& label :
         children<platform::ui::Label>(*summary.view(), CommissionSummaryController::kNoDataTag))
      shown |= label->isVisibleOnScreen() && label->text() == "未获取到数据";
    return shown;
  };
  sim().clearFaults();
  auto empty = openSummary("1999-01");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_TRUE(noDataShown(*empty));
  EXPECT_FALSE(empty->failedAnswer());
  stack()->popViewControllerAnimated(false);
  driver.settle();

  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::alertedFailedAnswers("网络异常"), "5051",
      [&](const testsupport::FailedAnswer& row) {
        auto summary = openSummary(paid);
        if (!row.alerts->empty()) {
          EXPECT_TRUE(waitFor([this] { return !alertMessages().empty(); }));
        }
        driver.settle();
        EXPECT_TRUE(kit::failureState(*summary).view());
        EXPECT_EQ(kit::failureState(*summary).view()->reason(), row.reason);
        // The retry asks for the same month again and the rows come.
        return summary;
      },
      [&](const auto& summary, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(kit::failureState(*summary).view()->isVisibleOnScreen());
        EXPECT_TRUE(alertMessages().empty());
        const auto bodies = receivedBodies("5051");
        ASSERT_GE(bodies.size(), 2u);
        EXPECT_EQ(bodies.back()["month"], paid);
        EXPECT_TRUE(driver.isShowingText("查看详情 >>"));
        EXPECT_FALSE(noDataShown(*summary));
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
  sim().clearFaults();
}

// The older page is the whole screen: a load that fails says why in the
// page's place and offers "点击重试", never a blank page or only a log line;
// the retry loads the page again, and the page that comes takes the word
// away.
TEST_P(OlderCommission, AFailedPageSaysWhyAndTheRetryLoadsIt) {
  auto detail = std::make_shared<CommissionDetailController>();
  detail->setDetailUrl("file:///nonexistent/commissionDetail.html");
  stack()->pushViewController(detail, false);
  auto loaded = [&] {
    return waitFor([&] {
      driver.settle();
      return !detail->detailWeb()->isLoading();
    });
  };
  ASSERT_TRUE(loaded());
  driver.settle();
  ASSERT_TRUE(kit::failureState(*detail).view());
  EXPECT_TRUE(kit::failureState(*detail).view()->isVisibleOnScreen());
  EXPECT_TRUE(driver.isShowingText(CommissionDetailController::kPageFailedText));
  EXPECT_TRUE(alertMessages().empty());
  // The address the screen holds loads at the retry.
  const std::string month = std::to_string(thisYear() - 1) + "-03";
  detail->setDetailUrl(olderCommissionDetailAddress(month));
  ASSERT_TRUE(driver.tapText("点击重试"));
  ASSERT_TRUE(loaded());
  driver.settle();
  EXPECT_FALSE(kit::failureState(*detail).view()->isVisibleOnScreen());
  EXPECT_FALSE(detail->failedAnswer());
  EXPECT_NE(detail->detailWeb()
                ->stringByEvaluatingJavaScript("document.body.innerText")
                .find(std::to_string(thisYear() - 1) + "年3月佣金明细"),
            std::string::npos);
  stack()->popViewControllerAnimated(false);
  driver.settle();
}

TEST_P(OlderCommission, TheWheelWritesTheCalendarYearAroundNewYear) {
  auto holder = openScreen<MyPerformanceController>("MyPerformanceController");
  ASSERT_TRUE(holder);
  waitForAnswers();
  holder->showPoll();
  auto poll = holder->myPollView();
  ASSERT_TRUE(poll);
  ASSERT_TRUE(driver.tap(poll->calendarButton()));
  driver.wait(0.7);
  auto wheel = poll->monthPicker();
  // 2024-12-30 belongs to the week-based year 2025.
  wheel->setDate(platform::secondsFromCivilTime({2024, 11, 30, 12, 0, 0}, ""));
  driver.pickRow(wheel->pickerView(), 1, 11);
  EXPECT_EQ(poll->dateField()->text(), "2024-12");
  holder->dismissPoll();
  driver.settle();
  EXPECT_FALSE(poll->window());
  EXPECT_FALSE(wheel->window());
}

}  // namespace

namespace {

// The keys raise the pop-up just until "提 交" stands clear of them and of
// the hide button on their top edge; a pop-up already clear stays.
TEST_P(OlderCommission, TheKeyboardRaisesThePopUpUntilItsButtonClearsTheKeys) {
  auto& settings = platform::Settings::shared();
  const std::string height = settings.text(platform::setting::kScreenHeight);
  ASSERT_FALSE(height.empty());
  auto& center = platform::NotificationCenter::defaultCenter();
  const struct {
    const char* screenHeight;
    double top;
    bool rises;
  } cases[] = {{"480", 140, true}, {"568", 140, true}, {"568", 20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screenHeight) + " from " + std::to_string(c.top));
    settings.set(platform::setting::kScreenHeight, c.screenHeight);
    const double keysTop = std::stod(c.screenHeight) - platform::ui::KeyboardView::kHeight -
                           AppUserSettings::topButtonHeight();
    auto holder = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, 320, 480));
    auto poll = CommissionPollView::initWithFrame(platform::ui::Rect(20, c.top, 280, 200));
    holder->addSubview(poll);
    auto commitBottom = [&] {
      return poll->commitButton()->convertRect(poll->commitButton()->bounds(), nullptr).maxY();
    };
    const double y = poll->center().y;
    center.post(platform::ui::kKeyboardWillShowNotification);
    driver.wait(0.6);
    if (c.rises) {
      EXPECT_EQ(commitBottom(), keysTop - CommissionPollView::kKeyboardGap);
    } else {
      EXPECT_EQ(poll->center().y, y);
    }
    const double raised = poll->center().y;
    center.post(platform::ui::kKeyboardWillShowNotification);
    driver.wait(0.6);
    EXPECT_EQ(poll->center().y, raised) << "raised once until lowered";
    center.post(platform::ui::kKeyboardWillHideNotification);
    driver.wait(0.6);
    EXPECT_EQ(poll->center().y, y);
    center.post(platform::ui::kKeyboardWillHideNotification);
    driver.wait(0.6);
    EXPECT_EQ(poll->center().y, y) << "never below its place";
    // Raised and then closed: the next pop-up starts lowered.
    center.post(platform::ui::kKeyboardWillShowNotification);
    driver.wait(0.6);
    poll->hiddenSelf();
    EXPECT_FALSE(CommissionPollView::raised());
  }
  settings.set(platform::setting::kScreenHeight, height);
}

// A stranger who guesses agent01's password at the commission page locks her
// name there, but not her own signed-in device: the screen sends the app
// token, and her page still opens, while the same address asked without the
// token is refused. (Last of the suite: the lock stands with agentsim's clock.)
TEST_P(OlderCommission, AStrangersLockLeavesTheAgentsDeviceHerPage) {
  const std::string month = std::to_string(thisYear() - 1) + "-03";
  const std::string address = olderCommissionDetailAddress(month);
  httplib::Client stranger(sim().baseUrl());
  const std::string path = address.substr(sim().baseUrl().size());
  const std::string guessed = path.substr(0, path.find("&encryptpwd=")) + "&encryptpwd=";
  for (int i = 0; i < 5; ++i)
    stranger.Get(guessed + service::md5Hex("00000" + std::to_string(i), false));
  auto refused = stranger.Get(path);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->body.find("验证失败"), std::string::npos) << "without the token";

  auto detail = std::make_shared<CommissionDetailController>();
  detail->setDetailUrl(address);
  stack()->pushViewController(detail, false);
  ASSERT_TRUE(waitFor([&] {
    driver.settle();
    return !detail->detailWeb()->isLoading();
  }));
  driver.settle();
  EXPECT_NE(detail->detailWeb()
                ->stringByEvaluatingJavaScript("document.body.innerText")
                .find(std::to_string(thisYear() - 1) + "年3月佣金明细"),
            std::string::npos)
      << "her own device goes on";
  stack()->popViewControllerAnimated(false);
  driver.settle();
}

PINNED_CLOCK_SUITES(OlderCommission);

}  // namespace
