// The older customer list and the gift-recipient form against agentsim.
#include <algorithm>
#include <cctype>

#include "customers/account_detail_view_controller.h"
#include "customers/customer_fixture.h"
#include "customers/my_custom_controller.h"
#include "customers/new_customer_controller.h"
#include "customers/pinyin_converter.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/net_activity.h"
#include "kit/tip_view.h"
#include "platform/device/message_compose_view_controller.h"
#include "platform/device/outbox.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "service/request/net_work_shared_instance.h"
#include "support/text_geometry.h"

namespace customertest {
namespace {

class OlderListTest : public CustomerScreenTest {
 protected:
  void SetUp() override {
    CustomerScreenTest::SetUp();
    below = topOfStack();
  }
  std::shared_ptr<MyCustomController> openList() {
    auto list = std::make_shared<MyCustomController>();
    stack()->pushViewController(list, false);
    waitForAnswers();
    return list;
  }
  void pullUp(const std::shared_ptr<MyCustomController>& list) {
    list->startLoading();
    waitForAnswers();
  }
  std::shared_ptr<platform::ui::ViewController> below;
};

TEST_F(OlderListTest, BothTabsPageToTheirTotalsAndARefusedPageIsAskedAgain) {
  auto list = openList();
  EXPECT_EQ(list->title(), "我的客户");
  auto codes = receivedCodes();
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"5008", "5052"})) << "both lists load at once";
  EXPECT_EQ(list->dataRecommendArr().size(), 10u);
  EXPECT_EQ(list->dataArr().size(), 10u);
  platform::render::writeScreenSnapshot(testing::TempDir() + "older_customer_list.png");

  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "5008"}, {"fault", "refuse"}, {"message", "忙"}, {"times", 1}}));
  pullUp(list);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"忙"});
  dismissAlerts();
  list->setHasMore(true);
  pullUp(list);
  pullUp(list);
  EXPECT_EQ(list->dataRecommendArr().size(), 25u);
  EXPECT_FALSE(list->hasMore());
  const auto pages = receivedBodies("5008");
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[1].value("pageNo", ""), "2");
  EXPECT_EQ(pages[2].value("pageNo", ""), "2") << "the refused page is asked again";
  EXPECT_EQ(pages[3].value("pageNo", ""), "3");

  ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(2)));
  driver.settle();
  EXPECT_TRUE(list->hasMore());
  pullUp(list);
  EXPECT_EQ(list->dataArr().size(), 13u);
  EXPECT_FALSE(list->hasMore());
}

// A tab whose first page did not come says why over its own list, every way
// it fails, and its retry brings the page; the strip stays in use.
TEST_F(OlderListTest, AFailedFirstPageSaysWhyAndTheRetryBringsIt) {
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::failedAnswers("网络异常"), "5008",
      [&](const testsupport::FailedAnswer&) {
        auto list = openList();
        dismissAlerts();
        EXPECT_FALSE(isReadable("未获取到数据")) << "a bare no-data word";
        return list;
      },
      [&](const std::shared_ptr<MyCustomController>& list, const testsupport::FailedAnswer&) {
        EXPECT_EQ(list->dataRecommendArr().size(), 10u);
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
  // The other tab's first page fails while the first is shown: it says why
  // once that tab is chosen, and not over the first tab's rows.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5052"}, {"fault", "drop"}, {"times", 1}}));
  auto list = openList();
  dismissAlerts();
  EXPECT_FALSE(list->failedAnswer()) << "the failure of 我的客户 lies over 我推荐的人";
  ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(2)));
  driver.settle();
  ASSERT_TRUE(list->failedAnswer());
  EXPECT_TRUE(driver.isShowingText("网络异常"));
  ASSERT_TRUE(driver.tapText("点击重试"));
  waitForAnswers();
  EXPECT_FALSE(list->failedAnswer());
  EXPECT_EQ(list->dataArr().size(), 10u);
}

// Both first pages lost: "网络异常" is said once, each tab says why over its
// own list with nothing printed over it, and each retry brings rows with no
// "未获取到数据" left over them.
TEST_F(OlderListTest, BothListsLostSayWhyOnceAndEachTabAsksAgain) {
  for (const char* code : {"5008", "5052"})
    ASSERT_TRUE(sim().setFault({{"serviceCode", code}, {"fault", "drop"}, {"times", 1}}));
  auto list = openList();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  for (const int tab : {2, 1}) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(tab)));
    driver.settle();
    ASSERT_TRUE(list->failedAnswer());
    EXPECT_TRUE(isReadable("网络异常"));
    EXPECT_FALSE(driver.isShowingText("未获取到数据")) << "a no-data word over the failure";
    for (const auto& finding : platform::render::checkScreen())
      if (finding.fault == platform::render::ScreenFault::TextOverlap)
        ADD_FAILURE() << platform::render::describe(finding);
    ASSERT_TRUE(driver.tapText("点击重试"));
    waitForAnswers();
    EXPECT_FALSE(list->failedAnswer());
    EXPECT_EQ(tab == 2 ? list->dataArr().size() : list->dataRecommendArr().size(), 10u);
    EXPECT_FALSE(driver.isShowingText("未获取到数据")) << "left over the rows that came";
  }
  EXPECT_TRUE(alertMessages().empty());
}

// Each tab keeps where the person left its list: 我的客户 opens on its first
// row wherever 我推荐的人 was scrolled to, and each list comes back where it
// was left.
TEST_F(OlderListTest, EachTabKeepsItsOwnPlaceInTheList) {
  auto list = openList();
  auto table = list->myTable();
  auto rowsInSight = [&] {
    platform::ui::Application::shared().layoutIfNeeded();
    std::vector<int> rows;
    for (const auto& path : table->indexPathsForVisibleRows())
      if (table->rectForRowAtIndexPath(path).intersection(table->bounds()).height() > 1)
        rows.push_back(path.row);
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  auto tapTab = [&](int tag) {
    ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(tag)));
    driver.settle();
  };
  // 我推荐的人 paged on to its 25 rows, and scrolled to its end.
  pullUp(list);
  pullUp(list);
  ASSERT_EQ(table->numberOfRowsInSection(0), 25);
  table->setContentOffset(table->maximumContentOffset());
  const auto recommendedEnd = rowsInSight();
  ASSERT_FALSE(recommendedEnd.empty());
  ASSERT_EQ(recommendedEnd.back(), 24);

  tapTab(2);
  ASSERT_EQ(table->numberOfRowsInSection(0), 10);
  const auto customersTop = rowsInSight();
  ASSERT_FALSE(customersTop.empty());
  EXPECT_EQ(customersTop.front(), 0) << "我的客户 opens where 我推荐的人 was left";
  EXPECT_EQ(customersTop.back(), 9) << "all ten of 我的客户's rows fit";
  EXPECT_EQ(table->contentOffset(), table->clampedOffset(table->contentOffset()))
      << "the list rests past its content";

  tapTab(1);
  EXPECT_EQ(rowsInSight(), recommendedEnd) << "我推荐的人 is not where it was left";
  table->setContentOffset({0, 200});
  const auto recommendedLeft = rowsInSight();
  tapTab(2);
  EXPECT_EQ(rowsInSight(), customersTop);
  tapTab(1);
  EXPECT_EQ(rowsInSight(), recommendedLeft);
}

// 我推荐的人's first page stalls under the overlay: 我的客户 is chosen through
// it, which ends that request (the overlay with it) and shows its own rows;
// back on 我推荐的人 its first page is asked for again and comes.
TEST_F(OlderListTest, AStalledTabEndsWhenLeftAndAsksAgainWhenBack) {
  std::shared_ptr<MyCustomController> list;
  {
    auto held = platform::AnswerGate::forFirst(platform::AnswerGate::serviceCodeIs("5008"));
    list = std::make_shared<MyCustomController>();
    stack()->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return held.holding() == 1; }));
    driver.settle();
    ASSERT_TRUE(session().netTip() && session().netTip()->isShowing());
    ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(2))) << "the tabs are covered";
    // 我的客户's own first page comes meanwhile; the held one is no more.
    EXPECT_TRUE(waitFor([] {
      return NetWorkSharedInstance::sharedInstance().pendingRequestCount() == 0;
    })) << "我推荐的人's request is still out";
    driver.settle();
    EXPECT_FALSE(session().netTip() && session().netTip()->isShowing())
        << "the overlay outlived the tab left";
    EXPECT_EQ(list->dataArr().size(), 10u);
    EXPECT_EQ(list->myTable()->numberOfRowsInSection(0), 10);
    held.open();
  }
  waitForAnswers();
  EXPECT_TRUE(list->dataRecommendArr().empty()) << "the late answer of the tab left came in";
  EXPECT_TRUE(alertMessages().empty());
  ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(1)));
  waitForAnswers();
  EXPECT_EQ(receivedBodies("5008").size(), 2u) << "the first page is asked for again";
  EXPECT_EQ(list->dataRecommendArr().size(), 10u);
  EXPECT_EQ(list->myTable()->numberOfRowsInSection(0), 10);
  EXPECT_FALSE(list->failedAnswer());
}

TEST_F(OlderListTest, TheSearchFiltersByNameAndATabSwitchClearsIt) {
  auto list = openList();
  const std::string surname = list->dataRecommendArr()[0]->recommenderName->substr(0, 3);
  size_t expected = 0;
  for (const auto& p : list->dataRecommendArr())
    expected += p->recommenderName->find(surname) != std::string::npos;
  list->searchField()->setHidden(false);
  ASSERT_TRUE(driver.typeInto(list->searchField(), surname));
  EXPECT_EQ(list->searchedDataArr().size(), expected);
  EXPECT_FALSE(list->searchTable()->isHidden());
  EXPECT_FALSE(list->showsEmptyLabel());
  list->searchField()->setText("没有这个人");
  list->findOutSpecifiedCustomer(*list->searchField());
  EXPECT_FALSE(list->searchTable()->isHidden()) << "no match is no list of everyone";
  EXPECT_EQ(list->searchTable()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(list->showsEmptyLabel());
  EXPECT_TRUE(driver.isShowingText(MyCustomController::kNoHitText)) << "and says so";
  list->searchField()->setText(surname);
  list->findOutSpecifiedCustomer(*list->searchField());
  ASSERT_FALSE(list->searchedDataArr().empty());
  EXPECT_FALSE(list->showsEmptyLabel());
  ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(2)));
  EXPECT_TRUE(list->searchedDataArr().empty());
  EXPECT_EQ(list->searchTable()->numberOfRowsInSection(0), 0);
  // Gone from the bar with the screen.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_FALSE(list->searchField()->superview());
}

// The older list keeps its own search for its own people, its field
// opened from its bar: a person is found by a part of the name, by the
// pinyin initials of the name (in either case) and by a part of the mobile.
TEST_F(OlderListTest, ItsOwnSearchFindsByNamePinyinInitialsAndMobile) {
  auto list = openList();
  ASSERT_TRUE(driver.tap(list->navigationItem()->rightBarButtonItem()->customView()));
  driver.settle();
  EXPECT_FALSE(list->searchField()->isHidden());
  EXPECT_EQ(list->searchField()->placeholder(), "请输入搜索关键字");
  ASSERT_FALSE(list->dataRecommendArr().empty());
  const auto& person = list->dataRecommendArr()[0];
  const std::string name = person->recommenderName.value_or("");
  const std::string mobile = person->recommenderPhone.value_or("");
  ASSERT_GE(name.size(), 6u);
  ASSERT_EQ(mobile.size(), 11u);
  std::string initials;
  for (size_t i = 0; i < name.size(); i += 3)
    initials += PinyinConverter::sectionLetter(
        name.substr(i, 3),
        i == 0 ? PinyinConverter::Reading::kName : PinyinConverter::Reading::kDefault);
  std::string lower = initials;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    const char* what;
    std::string typed;
  } searches[] = {{"name", name.substr(3)},
                  {"initials", initials},
                  {"initials in small letters", lower},
                  {"mobile", mobile.substr(3, 5)}};
  for (const auto& search : searches) {
    SCOPED_TRACE(std::string(search.what) + " " + search.typed);
    list->searchField()->setText("");
    ASSERT_TRUE(driver.typeInto(list->searchField(), search.typed));
    driver.settle();
    EXPECT_NE(std::find(list->searchedDataArr().begin(), list->searchedDataArr().end(), person),
              list->searchedDataArr().end());
    EXPECT_FALSE(list->searchTable()->isHidden());
  }
  list->searchField()->setText("");
  ASSERT_TRUE(driver.typeInto(list->searchField(), "QQQ"));
  EXPECT_TRUE(list->searchedDataArr().empty());
}

// Whether a text of the bar is drawn where the field lies.
bool barTextOverField(platform::ui::TextField& field) {
  auto bar = field.superview();
  if (!bar) return false;
  const auto f = field.frame();
  for (const auto& text : screentest::drawnTexts(*bar)) {
    if (text.label->isDescendantOf(&field)) continue;
    const auto& r = text.rect;
    if (r.x() < f.maxX() && r.maxX() > f.x() && r.y() < f.maxY() && r.maxY() > f.y()) return true;
  }
  return false;
}

// At 568 and 480 points: the pull-up footer never peeks under the last row
// at rest; while a name is typed into the bar's search field, the list ends
// at the keys, so that its last row scrolls into sight above them; and back
// from a customer, the field showing its text again has no title drawn
// over it.
TEST_F(OlderListTest, TheKeysTheFooterAndTheTitleLeaveEveryRowAndTheSearchTextInSight) {
  for (const double height : {568.0, 480.0}) {
    SCOPED_TRACE(height);
    useScreenHeight(height);
    auto list = openList();
    auto table = list->myTable();
    ASSERT_EQ(table->numberOfRowsInSection(0), 10);
    auto footer = list->refreshFooterView();
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->frame().intersection(table->bounds()).isEmpty())
        << "the footer peeks under the last row";

    ASSERT_TRUE(driver.tap(list->navigationItem()->rightBarButtonItem()->customView()));
    driver.settle();
    auto field = list->searchField();
    ASSERT_FALSE(field->isHidden());
    if (!field->isEditing()) ASSERT_TRUE(driver.tap(field));
    driver.settle();
    const auto& keyboard = platform::ui::Keyboard::shared();
    ASSERT_TRUE(keyboard.isVisible());
    EXPECT_FALSE(barTextOverField(*field)) << "the title lies under the search field";
    table->setContentOffset(table->maximumContentOffset());
    driver.settle();
    auto last = table->cellForRowAtIndexPath({0, 9});
    ASSERT_TRUE(last) << "the last row never shows";
    const auto at = last->convertRect(last->bounds(), nullptr);
    EXPECT_LE(at.maxY(), keyboard.frame().y() + 0.5) << "the last row stays under the keys";

    // A name typed, a customer opened from the results, and back.
    const std::string surname = list->dataRecommendArr()[0]->recommenderName->substr(0, 3);
    ASSERT_TRUE(driver.typeText(surname));
    ASSERT_TRUE(driver.pressReturn());
    driver.settle();
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(table->contentOffset(), table->clampedOffset(table->contentOffset()))
        << "the list rests outside its bounds once the keys went";
    ASSERT_FALSE(list->searchTable()->isHidden());
    ASSERT_TRUE(driver.tap(list->searchTable()->cellForRowAtIndexPath({0, 0})));
    waitForAnswers();
    ASSERT_TRUE(std::dynamic_pointer_cast<AccountDetailViewController>(topOfStack()));
    stack()->popViewControllerAnimated(true);
    driver.settle();
    ASSERT_EQ(topOfStack(), list);
    ASSERT_FALSE(field->isHidden());
    EXPECT_EQ(field->text(), surname);
    EXPECT_FALSE(barTextOverField(*field)) << "the title is drawn over the search text";
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(OlderListTest, DetailModeOpensTheAccountDetailAndPickerModeReturnsTheRecord) {
  auto list = openList();
  const auto person = list->dataRecommendArr()[0];
  ASSERT_TRUE(driver.tap(list->myTable()->cellForRowAtIndexPath({0, 0})));
  waitForAnswers();
  auto detail = std::dynamic_pointer_cast<AccountDetailViewController>(topOfStack());
  ASSERT_TRUE(detail);
  const auto body = receivedBodies("5004").at(0);
  EXPECT_EQ(body.value("customerId", ""), person->recommenderId.value_or(""));
  EXPECT_EQ(body.value("realName", ""), person->recommenderName.value_or(""));
  EXPECT_EQ(body.value("telphone", ""), person->recommenderPhone.value_or(""));
  stack()->popViewControllerAnimated(false);
  driver.settle();

  struct Receiver : MyCustomerControllerDelegate {
    void oneCustomerDidSelected(const std::shared_ptr<MyCustomRecord>& p) override { picked = p; }
    std::shared_ptr<MyCustomRecord> picked;
  };
  auto receiver = std::make_shared<Receiver>();
  list->setDelegate(receiver);
  list->setShowState("No");
  EXPECT_TRUE(list->isNeedShow());
  list->setShowState("no");
  ASSERT_TRUE(driver.tap(list->strip()->viewWithTag(2)));
  driver.settle();
  ASSERT_TRUE(driver.tap(list->myTable()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<CustomModel>(receiver->picked));
  EXPECT_EQ(topOfStack(), below);
}

// What is typed into the gift form reads as an entry: dark on the field, and
// far from the grey of the placeholder it replaces (both in one grey, a
// typed name looked like a prompt still waiting).
TEST_F(OlderListTest, TheGiftFormsTypedTextReadsApartFromItsPlaceholder) {
  auto form = std::make_shared<NewCustomerController>();
  form->setCouponId("90001");
  stack()->pushViewController(form, false);
  driver.settle();
  // The darkest ink drawn in the field's text area (beside its icon), and
  // the field's ground there.
  auto ink = [&] {
    driver.wait(0);
    auto shot = platform::render::snapshotScreen(2);
    const auto area = form->nameF()->convertRect(form->nameF()->bounds(), nullptr);
    platform::ui::Color darkest = platform::ui::Color::whiteColor();
    for (int y = static_cast<int>(area.minY() * 2); y < area.maxY() * 2; ++y)
      for (int x = static_cast<int>((area.minX() + 36) * 2); x < area.maxX() * 2; ++x) {
        const auto p = shot->pixelAt(x, y);
        if (p.red + p.green + p.blue < darkest.red + darkest.green + darkest.blue) darkest = p;
      }
    return darkest;
  };
  const auto ground = platform::ui::Color::whiteColor();
  const auto prompt = ink();
  ASSERT_TRUE(driver.typeInto(form->nameF(), "林小雨"));
  form->nameF()->resignFirstResponder();
  const auto typed = ink();
  EXPECT_GE(platform::render::contrastRatio(prompt, ground), 3) << "the placeholder reads";
  EXPECT_GE(platform::render::contrastRatio(typed, ground), 7) << "the typed name is dark";
  EXPECT_GE(platform::render::contrastRatio(typed, prompt), 2)
      << "the typed name looks like the placeholder";
}

TEST_F(OlderListTest, TheGiftFormChecksItsRecipientAndTextsTheNumberAsTyped) {
  platform::Settings::shared().set("canSendText", "1");  // a phone's composer
  auto form = std::make_shared<NewCustomerController>();
  form->setCouponId("90001");
  stack()->pushViewController(form, false);
  driver.settle();
  EXPECT_EQ(form->title(), "客户信息填写");
  ASSERT_TRUE(driver.tap(form->handselBut()));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写客户名称"});
  dismissAlerts();
  ASSERT_TRUE(driver.typeInto(form->nameF(), "林小雨"));
  ASSERT_TRUE(driver.tap(form->handselBut()));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写手机号码"});
  dismissAlerts();
  // Checked on the device as on every road to a gift: nothing is sent.
  struct Refused {
    const char* name;
    const char* phone;
    const char* alert;
  };
  sim().clearRequests();
  const Refused refused[] = {
      {"   ", "13800138000", "请填写客户名称"},
      {"\u3000\t", "13800138000", "请填写客户名称"},
      {"林小雨", "  ", "请填写手机号码"},
      {"林小雨", "138-0013", "手机号码格式不正确"},
      {"林小雨", "010-62345678", "手机号码格式不正确"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.name) + " / " + r.phone);
    form->nameF()->setText(r.name);
    form->phoneF()->setText(r.phone);
    ASSERT_TRUE(driver.tap(form->handselBut()));
    waitForAnswers();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{r.alert});
    dismissAlerts();
  }
  EXPECT_TRUE(receivedBodies("5018").empty());
  form->nameF()->setText(" 林小雨 ");
  form->phoneF()->setText("");
  ASSERT_TRUE(driver.typeInto(form->phoneF(), "138-0013-8000"));
  ASSERT_TRUE(driver.tap(form->handselBut()));
  waitForAnswers();
  const auto body = receivedBodies("5018").at(0);
  EXPECT_EQ(body.value("telephone", ""), "13800138000");
  EXPECT_EQ(body.value("couponId", ""), "90001");
  EXPECT_EQ(body.value("name", ""), "林小雨");
  EXPECT_EQ(topOfStack(), below);
  auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(
      stack()->presentedViewController());
  ASSERT_TRUE(composer);
  const auto sent = platform::device::Outbox::shared().messages().size();
  composer->send();
  driver.wait(5.5);
  const auto& outbox = platform::device::Outbox::shared().messages();
  ASSERT_EQ(outbox.size(), sent + 1);
  EXPECT_EQ(outbox.back().recipients, std::vector<std::string>{"138-0013-8000"});
  EXPECT_NE(outbox.back().body.find("张三丰"), std::string::npos);
  EXPECT_FALSE(stack()->presentedViewController()) << "dismissed 5 s after the composer ended";
}

TEST_F(OlderListTest, WithoutTextsTheFormStillClosesAndRefusalsAndFailuresAlert) {
  // This machine sends no texts (the default): nothing reads as sent.
  platform::device::Outbox::shared().reset();
  auto open = [&](const std::string& coupon) {
    auto form = std::make_shared<NewCustomerController>();
    form->setCouponId(coupon);
    stack()->pushViewController(form, false);
    driver.settle();
    form->nameF()->setText("周敏");
    form->phoneF()->setText("13700001122");
    EXPECT_TRUE(driver.tap(form->handselBut()));
    waitForAnswers();
    return form;
  };
  open("90002");
  EXPECT_EQ(topOfStack(), below);
  EXPECT_FALSE(stack()->presentedViewController());
  // The coupon was given; its text was not sent: one alert says both, the
  // success first, and no toast is dimmed behind it. The text waits on the
  // clipboard.
  EXPECT_TRUE(host->toast()->isHidden());
  EXPECT_EQ(alertMessages(),
            std::vector<std::string>{"赠送成功，此设备无法发送短信，短信内容已复制"});
  EXPECT_NE(platform::ui::Pasteboard::general().string().find("claim?id=90002"), std::string::npos)
      << platform::ui::Pasteboard::general().string();
  EXPECT_TRUE(platform::device::Outbox::shared().messages().empty());
  dismissAlerts();

  auto refused = open("90006");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"该优惠券不能赠送"});
  dismissAlerts();
  EXPECT_EQ(topOfStack(), refused);
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5018"}, {"fault", "drop"}}));
  ASSERT_TRUE(driver.tap(refused->handselBut()));
  waitForAnswers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
}

}  // namespace
}  // namespace customertest
