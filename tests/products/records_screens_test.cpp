// The purchase and hand-out records against agentsim.
#include <functional>
#include <map>
#include <optional>

#include "gift_screens_fixture.h"
#include "kit/kit_test_support.h"
#include "platform/net/answer_gate.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "products/coupon_view_controller.h"
#include "products/get_records_controller.h"
#include "products/purchase_records_controller.h"
#include "support/failed_answers.h"
#include "support/text_geometry.h"

namespace producttest {
namespace {

using platform::ui::Label;

class RecordsScreens : public GiftScreensTest {
 protected:
  std::shared_ptr<PurchaseRecordsController> openPurchases() {
    auto wallet = openScreen<CouponViewController>("CouponViewController");
    waitForAnswers();
    EXPECT_TRUE(wallet);
    if (!wallet) return nullptr;
    EXPECT_TRUE(driver.tap(wallet->navigationItem()->rightBarButtonItem()->customView()))
        << driver.dump();
    waitForAnswers();
    return std::dynamic_pointer_cast<PurchaseRecordsController>(topOfStack());
  }
  std::shared_ptr<GetRecordsController> openHandOuts() {
    auto purchases = openPurchases();
    if (!purchases) return nullptr;
    sim().clearRequests();
    EXPECT_TRUE(driver.tap(purchases->navigationItem()->rightBarButtonItem()->customView()));
    waitForAnswers();
    return std::dynamic_pointer_cast<GetRecordsController>(topOfStack());
  }
  std::vector<nlohmann::json> takeBodies(const std::string& code) {
    auto bodies = receivedBodies(code);
    return bodies;
  }
  void chooseCategory(const std::shared_ptr<GetRecordsController>& screen, const char* item) {
    ASSERT_TRUE(driver.tap(screen->titleBut()));
    driver.settle();
    ASSERT_TRUE(driver.tapText(item)) << driver.dump();
    waitForAnswers();
  }
  static nlohmann::json page(const char* pageNo, const char* type) {
    return {{"pageNo", pageNo}, {"type", type}};
  }
  static nlohmann::json sent(const nlohmann::json& body) {
    return {{"pageNo", body.value("pageNo", "")}, {"type", body.value("type", "")}};
  }
};

TEST_F(RecordsScreens, PurchasesPageToTheEndAndADroppedPageIsAskedAgain) {
  auto screen = openPurchases();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "购买记录");
  ASSERT_EQ(screen->dataArr().size(), 5u);
  EXPECT_EQ(receivedBodies("5033").at(0),
            (nlohmann::json{{"pageNo", "1"},
                            {"couponConfigId", "10004"},
                            {"userId", "1024"},
                            {"password", receivedBodies("5033").at(0)["password"]}}));
  EXPECT_TRUE(driver.isShowingText("购买10份"));
  // Each order says whether it is paid, the unpaid ones in a colour of
  // their own.
  std::map<std::string, std::vector<platform::ui::Color>> byState;
  for (int section = 0; section < 5; ++section) {
    auto cell = screen->myTable()->cellForRowAtIndexPath({section, 0});
    ASSERT_TRUE(cell);
    auto state =
        std::dynamic_pointer_cast<platform::ui::Label>(cell->contentView()->viewWithTag(4));
    ASSERT_TRUE(state) << section;
    byState[state->text()].push_back(state->textColor());
  }
  ASSERT_EQ(byState.size(), 2u) << "待支付 and 已支付 among the first five";
  ASSERT_TRUE(byState.count("待支付") && byState.count("已支付"));
  EXPECT_FALSE(byState["待支付"].front() == byState["已支付"].front());

  ASSERT_TRUE(sim().setFault({{"serviceCode", "5033"}, {"fault", "drop"}, {"times", 1}}));
  pullUp(screen->myTable());
  EXPECT_EQ(frontAlertText(), "网络异常");
  driver.tapAlertButton("确定");
  EXPECT_EQ(screen->dataArr().size(), 5u);
  pullUp(screen->myTable());
  pullUp(screen->myTable());
  ASSERT_EQ(screen->dataArr().size(), 12u) << "every order once, none missing";
  EXPECT_FALSE(screen->hasMore());
  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5033")) pages.push_back(body.value("pageNo", ""));
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "2", "3"}));
  bool odd = false;
  for (const auto& r : screen->dataArr()) odd |= r.recorderAmout == "1234.50";
  EXPECT_TRUE(odd);
  pullUp(screen->myTable());
  EXPECT_EQ(receivedBodies("5033").size(), 4u) << "paging has ended";

  screen->myTable()->setContentOffset({0, 0});
  driver.settle();
  auto picture = platform::render::snapshotScreen();
  ASSERT_TRUE(picture);
  kittest::keepSnapshot(*picture, "products-purchase-records.png");
}

// The records are made of their first page: after a dropped, unreadable,
// code-500 or refused one the screen says why over the grey list, and its
// retry brings the first page.
TEST_F(RecordsScreens, AFailedFirstPageOfPurchasesSaysWhyAndTheRetryBringsIt) {
  const auto rows = testsupport::failedAnswers("网络异常");
  expectEachFailureSaysWhyAndAsksAgain(
      rows, "5033",
      [&](const testsupport::FailedAnswer&) {
        sim().clearRequests();
        auto screen = openPurchases();
        return screen;
      },
      [&](const auto& screen, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(kit::failureState(*screen).view()->isVisibleOnScreen());
        EXPECT_EQ(screen->dataArr().size(), 5u);
        std::vector<std::string> pages;
        for (const auto& body : receivedBodies("5033")) pages.push_back(body.value("pageNo", ""));
        EXPECT_EQ(pages, (std::vector<std::string>{"1", "1"}));
        EXPECT_TRUE(alertMessages().empty());
      });
}

TEST_F(RecordsScreens, TheFooterSitsUnderTheLastScreenfulOrBelowTheLastRecord) {
  auto screen = openPurchases();
  ASSERT_TRUE(screen);
  const auto& table = screen->myTable();
  // Rows of 50 that fit under the bar: (568 - 64 - the table's y) / 50.
  const auto fit = static_cast<int64_t>((568 - 64 - table->frame().y()) / 50);
  // A record takes its row of 50 and the section's header of 10: counted at
  // 50 a record, the footer "没有更多内容了..." was printed across the last
  // records of a long list.
  const auto lastRecordBottom = [&] {
    const int last = static_cast<int>(screen->dataArr().size()) - 1;
    return table->rectForRowAtIndexPath({last, 0}).maxY();
  };
  struct Case {
    size_t records;
    double footerY;  // 0: just below the last record
  };
  for (const Case& c : {Case{5, (fit + 1) * 50.0 + 10}, Case{10, 0}, Case{12, 0}}) {
    while (screen->dataArr().size() < c.records) pullUp(table);
    ASSERT_EQ(screen->dataArr().size(), c.records);
    ASSERT_TRUE(screen->refreshFooterView());
    const auto footer = screen->refreshFooterView()->frame();
    EXPECT_GE(footer.y(), lastRecordBottom()) << c.records;
    if (c.footerY > 0)
      EXPECT_EQ(footer.y(), c.footerY) << c.records;
    else
      EXPECT_LE(footer.y(), lastRecordBottom() + 12) << c.records;
  }
  table->setContentOffset({0, table->contentSize().height - table->bounds().height() + 50});
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("没有更多内容了..."));
  EXPECT_EQ(screentest::overlappingTexts(*table), std::vector<std::string>());
}

// Paged to the end and scrolled to its end (not pulled past it), the list
// shows its last record whole above the screen's bottom edge and the
// footer's "没有更多内容了..." under it.
TEST_F(RecordsScreens, ScrolledToTheEndTheLastRecordAndTheFooterShowWhole) {
  auto screen = openPurchases();
  ASSERT_TRUE(screen);
  const auto& table = screen->myTable();
  while (screen->hasMore() && screen->dataArr().size() < 100) pullUp(table);
  ASSERT_EQ(screen->dataArr().size(), 12u);
  table->setContentOffset(table->maximumContentOffset());
  driver.settle();
  const double screenBottom = platform::ui::Screen::main().bounds().height();
  const int last = static_cast<int>(screen->dataArr().size()) - 1;
  const auto lastRecord = table->convertRect(table->rectForRowAtIndexPath({last, 0}), nullptr);
  const auto visible = table->convertRect(table->bounds(), nullptr);
  EXPECT_LE(lastRecord.maxY(), screenBottom);
  EXPECT_LE(lastRecord.maxY(), visible.maxY());
  ASSERT_TRUE(screen->refreshLabel());
  EXPECT_EQ(screen->refreshLabel()->text(), "没有更多内容了...");
  const auto footer =
      screen->refreshLabel()->convertRect(screen->refreshLabel()->bounds(), nullptr);
  EXPECT_GE(footer.y(), lastRecord.maxY());
  EXPECT_LE(footer.maxY(), screenBottom);
  EXPECT_LE(footer.maxY(), visible.maxY());
  EXPECT_TRUE(driver.isShowingText("没有更多内容了..."));
}

TEST_F(RecordsScreens, DraggingTheTableClosesTheCategoryList) {
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver.tap(screen->titleBut()));
  driver.settle();
  ASSERT_TRUE(screen->dropList()->isUnwind());
  auto drag = driver.beginDrag(screen->myTable());
  drag.moveBy(0, -30);
  drag.release();
  driver.wait(0.6);
  EXPECT_FALSE(screen->dropList()->isUnwind());
  EXPECT_TRUE(receivedBodies("5029").size() == 1u) << "no category was chosen";
}

// While 未激活's first page is on its way the tab waits under the overlay:
// it says it is empty only once an empty answer came.
TEST_F(RecordsScreens, ATabSaysItIsEmptyOnlyOnceItsAnswerSaysSo) {
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  {
    auto gate = platform::AnswerGate::forServiceCode("5028");
    ASSERT_TRUE(driver.tapText("未激活"));
    driver.wait(1);  // the overlay faded in
    EXPECT_FALSE(screen->noDataView()->isVisibleOnScreen()) << "empty before any answer";
    for (const auto& finding : platform::render::checkScreen())
      ADD_FAILURE() << platform::render::describe(finding);
    gate.open();
  }
  waitForAnswers();
  EXPECT_EQ(screen->noDataView()->isVisibleOnScreen(), screen->inactiveDataArr().empty());
}

TEST_F(RecordsScreens, HandOutTabsAndCategoriesAskOnlyWhatTheyLack) {
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  auto bodies = receivedBodies("5029");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(sent(bodies[0]), page("1", ""));
  // agent01's fourteen activated hand-outs, newest first: the first page
  // holds the last ten, and the newest row shows its recipient's phone.
  std::vector<std::string> recipients;
  for (const auto& record : screen->activatedDataArr())
    recipients.push_back(record.GetSendToName.value_or("?"));
  EXPECT_EQ(recipients, (std::vector<std::string>{"赵敏", "杨磊", "陈静", "刘洋", "李娜", "王芳",
                                                  "周婷", "孙强", "赵敏", "杨磊"}));
  EXPECT_TRUE(driver.isShowingText("135****7777")) << driver.dump();

  ASSERT_TRUE(driver.tapText("未激活")) << driver.dump();
  waitForAnswers();
  bodies = receivedBodies("5028");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(sent(bodies[0]), page("1", ""));
  ASSERT_TRUE(driver.tapText("已激活"));
  waitForAnswers();
  EXPECT_EQ(receivedBodies("5029").size(), 1u) << "the kept list is shown";

  ASSERT_TRUE(driver.tapText("未激活"));
  waitForAnswers();
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(screen->titleBut()));
  driver.settle();
  auto picture = platform::render::snapshotScreen();
  ASSERT_TRUE(picture);
  kittest::keepSnapshot(*picture, "products-hand-outs-categories.png");
  for (const char* item : {"全部记录", "赠    险", "打 折 卡", "抵 用 券"})
    EXPECT_TRUE(driver.isShowingText(item)) << item;
  ASSERT_TRUE(driver.tapText("打 折 卡"));
  waitForAnswers();
  bodies = receivedBodies("5028");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(sent(bodies[0]), page("1", "02"));
  EXPECT_TRUE(screen->activatedDataArr().empty());
  ASSERT_TRUE(driver.tapText("已激活"));
  waitForAnswers();
  bodies = receivedBodies("5029");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(sent(bodies[0]), page("1", "02"));
  chooseCategory(screen, "打 折 卡");
  EXPECT_EQ(receivedBodies("5029").size(), 1u) << "the same category does nothing";
  // The title button sits in the bar, so the list's first item lies below
  // the bar and can be chosen again.
  auto bar = screen->titleBut()->superview();
  ASSERT_TRUE(bar);
  EXPECT_GE(screen->titleBut()->frame().y(), 0);
  EXPECT_LE(screen->titleBut()->frame().maxY(), bar->bounds().height());
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(screen->titleBut()));
  driver.settle();
  ASSERT_TRUE(driver.tapText("全部记录"));
  waitForAnswers();
  bodies = receivedBodies("5029");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(sent(bodies[0]), page("1", ""));

  picture = platform::render::snapshotScreen();
  ASSERT_TRUE(picture);
  kittest::keepSnapshot(*picture, "products-hand-outs.png");

  // Leaving takes the title button off the bar.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(screen->titleBut()->superview(), nullptr);
}

TEST_F(RecordsScreens, HandOutsPageUntilAnEmptyPageAndARefusedTabSaysWhyAndAsksAgain) {
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  // A later page that does not come says why; the records stay and the next
  // pull asks for the same page.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5029"}, {"fault", "drop"}, {"times", 1}}));
  pullUp(screen->myTable());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  EXPECT_EQ(screen->activatedDataArr().size(), 10u);
  EXPECT_FALSE(screen->failedAnswer()) << "the first page is in";
  sim().clearRequests();
  pullUp(screen->myTable());
  ASSERT_EQ(receivedBodies("5029").size(), 1u);
  EXPECT_EQ(receivedBodies("5029")[0].value("pageNo", ""), "2");
  EXPECT_EQ(screen->activatedDataArr().size(), 14u);
  EXPECT_TRUE(screen->hasMore()) << "a page of 4 keeps paging on";
  pullUp(screen->myTable());
  EXPECT_FALSE(screen->hasMore());
  EXPECT_EQ(screen->activatedDataArr().size(), 14u);
  EXPECT_TRUE(screen->noDataView()->isHidden()) << "records exist";

  sim().setFault(
      {{"serviceCode", "5028"}, {"fault", "refuse"}, {"message", "查询过于频繁"}, {"times", 1}});
  sim().clearRequests();
  ASSERT_TRUE(driver.tapText("未激活"));
  waitForAnswers();
  // The tab's first page is its content: the refusal's alert, then the
  // reason in front of the empty tab and a retry that asks for page 1 of
  // the same tab.
  ASSERT_NO_FATAL_FAILURE(
      expectSaysWhyAndAsksAgain(*screen, "查询过于频繁", {{"查询过于频繁"}}, "5028"));
  const auto bodies = receivedBodies("5028");
  ASSERT_EQ(bodies.size(), 2u) << "the refused page, then the retry";
  EXPECT_EQ(bodies[1].value("pageNo", ""), "1");
  EXPECT_EQ(screen->activatedDataArr().size(), 14u) << "the other tab keeps its records";
}

// A 未激活 tab whose first page failed says why over its own list only: the
// tabs stay in use, 已激活 shows its records, and back on 未激活 the reason
// and the retry are there again.
TEST_F(RecordsScreens, AFailedTabLeavesTheTabsAndTheOtherTabsRecordsInUse) {
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->activatedDataArr().size(), 10u);
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5028"}, {"fault", "drop"}, {"times", 1}}));
  ASSERT_TRUE(driver.tapText("未激活"));
  waitForAnswers();
  dismissAlerts();
  ASSERT_TRUE(screen->failedAnswer());
  auto state = kit::failureState(*screen).view();
  ASSERT_TRUE(state && state->isVisibleOnScreen());
  EXPECT_TRUE(driver.isShowingText("网络异常"));
  ASSERT_TRUE(driver.tapText("已激活")) << "the tabs lie under the failure state";
  driver.settle();
  EXPECT_FALSE(state->isVisibleOnScreen()) << "the failed tab's state hides 已激活's records";
  EXPECT_FALSE(screen->failedAnswer());
  EXPECT_EQ(screen->myTable()->numberOfSections(), 10);
  EXPECT_FALSE(screen->myTable()->visibleCells().empty());
  ASSERT_TRUE(driver.tapText("未激活"));
  driver.settle();
  EXPECT_TRUE(state->isVisibleOnScreen());
  ASSERT_TRUE(screen->failedAnswer());
  ASSERT_TRUE(driver.tapText(kit::kRetryText));
  waitForAnswers();
  EXPECT_FALSE(screen->failedAnswer());
  EXPECT_EQ(receivedBodies("5028").back().value("pageNo", ""), "1");
}

// Where the list shows on the screen, and where a record of it is drawn.
platform::ui::Rect shownPart(const platform::ui::TableView& table) {
  return table.convertRect(table.bounds(), nullptr);
}
platform::ui::Rect recordAt(const platform::ui::TableView& table, int record) {
  return table.convertRect(table.rectForRowAtIndexPath({record, 0}), nullptr);
}
bool showsWhole(const platform::ui::TableView& table, const platform::ui::Rect& at) {
  const auto shown = shownPart(table);
  return at.minY() >= shown.minY() - 0.5 && at.maxY() <= shown.maxY() + 0.5;
}

// Each tab keeps where the person left it; a tab shown for the first time
// and a list narrowed to a category begin at their first record. Scrolled
// down 已激活, 未激活 opened at that place on a screen of nothing but its
// footer; 打 折 卡 chosen in a scrolled list hid its first record above the
// top.
TEST_F(RecordsScreens, EachTabKeepsItsPlaceAndAChoiceBeginsAtTheFirstRecord) {
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  const auto& table = screen->myTable();
  pullUp(table);
  ASSERT_EQ(screen->activatedDataArr().size(), 14u);
  const platform::ui::Point activatedAt{0, 300};
  table->setContentOffset(activatedAt);
  driver.settle();

  struct Step {
    const char* what;
    std::function<void()> act;
    std::optional<platform::ui::Point> at;  // none: at the first record
  };
  const std::vector<Step> steps = {
      {"未激活 shown for the first time", [&] { ASSERT_TRUE(driver.tapText("未激活")); }, {}},
      {"未激活 scrolled",
       [&] {
         table->setContentOffset({0, 60});
       },
       platform::ui::Point{0, 60}},
      {"back to 已激活", [&] { ASSERT_TRUE(driver.tapText("已激活")); }, activatedAt},
      {"back to 未激活", [&] { ASSERT_TRUE(driver.tapText("未激活")); },
       platform::ui::Point{0, 60}},
      {"打 折 卡 chosen", [&] { chooseCategory(screen, "打 折 卡"); }, {}},
      {"已激活 of 打 折 卡", [&] { ASSERT_TRUE(driver.tapText("已激活")); }, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    waitForAnswers();
    const size_t records = screen->isActivatedState() ? screen->activatedDataArr().size()
                                                      : screen->inactiveDataArr().size();
    ASSERT_GT(records, 0u);
    if (step.at) {
      EXPECT_EQ(table->contentOffset(), *step.at);
    } else {
      EXPECT_EQ(table->contentOffset(), table->minimumContentOffset());
      EXPECT_TRUE(showsWhole(*table, recordAt(*table, 0)))
          << "the first record lies at " << recordAt(*table, 0).y();
    }
    EXPECT_EQ(table->clampedOffset(table->contentOffset()), table->contentOffset());
  }
}

// Paged to its end, the list marks it with "没有更多内容了..." under its
// last record, at rest, where scrolling to the end shows it; it read
// "上拉刷新..." once the loading had ended, and lay beyond the rows' end
// where only a finger pulling showed it.
TEST_F(RecordsScreens, AHandOutListPagedToItsEndMarksItAtRest) {
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  const auto& table = screen->myTable();
  while (screen->hasMore() && screen->activatedDataArr().size() < 100) pullUp(table);
  ASSERT_EQ(screen->activatedDataArr().size(), 14u);
  driver.settle();
  table->setContentOffset(table->maximumContentOffset());
  driver.settle();
  ASSERT_TRUE(screen->refreshLabel());
  EXPECT_EQ(screen->refreshLabel()->text(), "没有更多内容了...");
  EXPECT_TRUE(screen->refreshArrow()->isHidden());
  const auto last = recordAt(*table, 13);
  EXPECT_TRUE(showsWhole(*table, last));
  const auto footer =
      screen->refreshLabel()->convertRect(screen->refreshLabel()->bounds(), nullptr);
  EXPECT_GE(footer.y(), last.maxY());
  EXPECT_TRUE(showsWhole(*table, footer)) << "the end mark lies at " << footer.y();
}

TEST_F(RecordsScreens, ACouponJustHandedOutShowsUnderNotActivated) {
  sim().clearRequests();
  auto wallet = openScreen<CouponViewController>("CouponViewController");
  waitForAnswers();
  ASSERT_TRUE(wallet && wallet->GiftObj()->tableClass());
  driver.tap(driver.findByText("畅行意外险体验卡"));
  wallet->GetInsurance("钱多多", "136-5555-6666");
  waitForAnswers();
  // This machine sends no texts: the gift's success first, then that word.
  EXPECT_EQ(alertMessages(),
            std::vector<std::string>{"赠险成功，此设备无法发送短信，短信内容已复制"});
  dismissAlerts();
  stack()->popViewControllerAnimated(false);
  driver.settle();
  auto screen = openHandOuts();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver.tapText("未激活"));
  waitForAnswers();
  ASSERT_FALSE(screen->inactiveDataArr().empty());
  EXPECT_EQ(screen->inactiveDataArr()[0].GetSendToName, "钱多多");
  EXPECT_TRUE(driver.isShowingText("136****6666"));
  // The record names the card given, in the band above the recipient.
  auto record = screen->myTable()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(record);
  auto card = std::dynamic_pointer_cast<Label>(record->contentView()->viewWithTag(5));
  auto name = std::dynamic_pointer_cast<Label>(record->contentView()->viewWithTag(1));
  ASSERT_TRUE(card && name);
  EXPECT_EQ(card->text(), "赠送卡券:畅行意外险体验卡");
  EXPECT_EQ(name->text(), "钱多多");
  EXPECT_TRUE(driver.isShowingText("赠送卡券:畅行意外险体验卡"));
  EXPECT_LE(card->frame().maxY(), name->frame().minY());
  for (const auto& finding : platform::render::checkScreen())
    ADD_FAILURE() << platform::render::describe(finding);
}

}  // namespace
}  // namespace producttest
