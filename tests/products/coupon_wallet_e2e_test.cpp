// The coupon wallet, its recipient panel and the gift-card purchase against
// agentsim.
#include <fstream>

#include "customers/customers_screens.h"
#include "customers/new_customer_controller.h"
#include "gift_screens_fixture.h"
#include "kit/color_process.h"
#include "kit/kit_test_support.h"
#include "kit/net_activity.h"
#include "platform/device/address_book.h"
#include "platform/device/message_compose_view_controller.h"
#include "platform/device/outbox.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/render/host_navigation.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "products/buy_insurance_controller.h"
#include "products/coupon_cell.h"
#include "products/coupon_view_controller.h"
#include "products/online_payment_controller.h"
#include "service/records/coupon_records.h"
#include "service/request/net_work_shared_instance.h"

namespace producttest {
namespace {

using platform::ui::Rect;

class CouponWallet : public GiftScreensTest {
 protected:
  void SetUp() override {
    GiftScreensTest::SetUp();
    platform::device::AddressBook::reset();
    std::ofstream(platform::device::AddressBook::contactsFile())
        << "BEGIN:VCARD\nN:王;芳\nTEL;TYPE=CELL:138-1234-5678\nEMAIL:wangfang@example.com\n"
           "END:VCARD\n";
    wallet = openScreen<CouponViewController>("CouponViewController");
    waitForAnswers();
  }
  void snapshot(const char* name) {
    auto picture = platform::render::snapshotScreen();
    ASSERT_TRUE(picture);
    kittest::keepSnapshot(*picture, name);
  }
  std::shared_ptr<platform::ui::View> panelButton(int64_t tag) {
    return wallet->couponObj()->panel()->viewWithTag(tag);
  }
  // Taps the coupon row showing the name.
  void tapCoupon(const char* name) {
    auto cell = driver.find<CouponCell>(
        [name](const CouponCell& c) { return c.couponNamelabel->text() == name; });
    ASSERT_TRUE(cell) << name << "\n" << driver.dump();
    ASSERT_TRUE(driver.tap(cell->bgButton)) << name;
    driver.settle();
  }
  // The names of the cards marked chosen, as seen: the mark "已选" shows
  // on them and an edge is drawn round them.
  std::vector<std::string> chosenCards() const {
    std::vector<std::string> names;
    for (const auto& cell : driver.findAllOf<CouponCell>())
      if (!cell->chosenMark->isHidden() && cell->chosenMark->window() &&
          cell->chosenMark->text() == "已选" && cell->card->layer().borderWidth() > 0)
        names.push_back(cell->couponNamelabel->text());
    return names;
  }
  // Gives the selected coupon to 王芳 through the contacts.
  void giveThroughContacts() {
    ASSERT_TRUE(driver.tap(panelButton(1)));
    driver.settle();
    ASSERT_TRUE(driver.tapText("王芳")) << driver.dump();
    driver.settle();
    ASSERT_TRUE(driver.tapText("138-1234-5678"));
    waitForAnswers();
  }
  // A gift coupon's counts in the wallet's list: left, and handed out.
  std::pair<int, int> giftCounts(const std::string& name) const {
    for (const auto& entry : wallet->GiftObj()->ObjectArray()) {
      const auto& coupon = std::any_cast<const std::shared_ptr<CouponVO>&>(entry);
      if (coupon->couponName == name)
        return {std::stoi(coupon->count.value_or("0")), std::stoi(coupon->sentCount.value_or("0"))};
    }
    return {-1, -1};
  }
  // Each tab's list alone can be seen and touched: no row of another list
  // lies under it.
  void expectNothingCoveredOrHidden() {
    for (const auto& finding : platform::render::checkScreen())
      if (finding.fault == platform::render::ScreenFault::TextCovered ||
          finding.fault == platform::render::ScreenFault::ControlHidden)
        ADD_FAILURE() << platform::render::describe(finding);
  }
  std::shared_ptr<CouponViewController> wallet;
};

TEST_F(CouponWallet, ThreeTabsFilledAndEachTableSizedByItsOwnList) {
  EXPECT_EQ(wallet->title(), "优惠劵");
  ASSERT_TRUE(wallet->GiftObj()->tableClass());
  EXPECT_EQ(wallet->GiftObj()->ObjectArray().size(), 5u);
  EXPECT_EQ(wallet->ArriveObj()->ObjectArray().size(), 2u);
  EXPECT_EQ(wallet->CardObj()->ObjectArray().size(), 2u);
  // Five gifts on a 568-point screen: four rows show.
  EXPECT_EQ(wallet->GiftObj()->tableClass()->frame().height(), 336);
  EXPECT_EQ(wallet->buyObj()->frame().y(), 361);
  EXPECT_FALSE(wallet->buyObj()->isHidden());
  EXPECT_EQ(wallet->ArriveObj()->tableClass()->frame().height(), 168);
  EXPECT_EQ(wallet->CardObj()->tableClass()->frame().height(), 168);
  EXPECT_TRUE(driver.isShowingText("还剩12张 已赠送3张"));
  snapshot("products-wallet-gifts.png");
  expectNothingCoveredOrHidden();

  ASSERT_TRUE(driver.tapText("抵用券"));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("50元保费抵用券"));
  EXPECT_TRUE(driver.isShowingText("还剩10张 已赠送4张"));
  snapshot("products-wallet-vouchers.png");
  expectNothingCoveredOrHidden();
  ASSERT_TRUE(driver.tapText("打折卡"));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("体检套餐8折卡"));
  snapshot("products-wallet-cards.png");
  expectNothingCoveredOrHidden();
  ASSERT_TRUE(driver.tapText("赠险"));
  driver.settle();
  expectNothingCoveredOrHidden();
  EXPECT_EQ(receivedBodies("5017").size(), 1u);
}

// The coupons are the wallet: when they do not come, the failure state says
// why (no alert of its own) and its retry fills the wallet.
TEST_F(CouponWallet, ADroppedWalletSaysWhyAndItsRetryFillsIt) {
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5017"}, {"fault", "drop"}, {"times", 1}}));
  auto failed = openScreen<CouponViewController>("CouponViewController");
  waitForAnswers();
  EXPECT_TRUE(failed->GiftObj()->ObjectArray().empty());
  // Said as every screen says a dropped answer: the alert, then the state.
  ASSERT_NO_FATAL_FAILURE(
      expectSaysWhyAndAsksAgain(*failed, "网络异常", std::vector<std::string>{"网络异常"}, "5017"));
  EXPECT_EQ(failed->GiftObj()->ObjectArray().size(), wallet->GiftObj()->ObjectArray().size());
  EXPECT_TRUE(driver.isShowingText("购买赠险"));
}

TEST_F(CouponWallet, RowTapsOpenAndCloseThePanelForTheLastTappedCoupon) {
  ASSERT_TRUE(wallet->couponObj());
  EXPECT_TRUE(wallet->couponObj()->isHidden());
  EXPECT_EQ(wallet->couponObj()->frame(), (Rect{0, 396, 320, 108}));
  EXPECT_TRUE(chosenCards().empty());
  tapCoupon("畅行意外险体验卡");
  EXPECT_FALSE(wallet->couponObj()->isHidden());
  EXPECT_TRUE(wallet->buyObj()->isHidden());
  EXPECT_EQ(wallet->selectedDic()["agentCouponId"], "000123");
  EXPECT_EQ(chosenCards(), std::vector<std::string>{"畅行意外险体验卡"});
  // The panel offers the contacts and the new customer only.
  EXPECT_EQ(panelButton(1)->frame(), (Rect{53.5, 30, 107, 78}));
  EXPECT_EQ(panelButton(3)->frame(), (Rect{160.5, 30, 109, 78}));
  EXPECT_FALSE(panelButton(2));
  EXPECT_FALSE(driver.isShowingText("我的客户"));
  snapshot("products-wallet-panel.png");

  tapCoupon("住院医疗体验卡");
  EXPECT_TRUE(wallet->couponObj()->isHidden());
  EXPECT_FALSE(wallet->buyObj()->isHidden());
  EXPECT_EQ(wallet->selectedDic()["agentCouponId"], "000124");
  EXPECT_TRUE(chosenCards().empty()) << "no panel, no card chosen";
  tapCoupon("女性关爱保障卡");
  EXPECT_FALSE(wallet->couponObj()->isHidden());
  EXPECT_EQ(wallet->selectedDic()["agentCouponId"], "000125");
  EXPECT_EQ(chosenCards(), std::vector<std::string>{"女性关爱保障卡"});
  expectNothingCoveredOrHidden();

  // The close button hides the panel and shows the buy button again.
  ASSERT_TRUE(driver.tap(driver.findByOutlet("vouchers_cancle")));
  EXPECT_TRUE(chosenCards().empty());
  EXPECT_TRUE(wallet->couponObj()->isHidden());
  EXPECT_FALSE(wallet->buyObj()->isHidden());
  EXPECT_FALSE(wallet->onclickBool());
}

// A coupon row tapped, then the tabs switched: the panel closes with its
// tab, and back on the gifts "购买赠险" is in sight and opens the purchase,
// whichever tab the panel was opened on.
// A coupon with none left ("还剩0张") says so and opens no hand-out: alone,
// and with the panel open for another coupon, which closes.
TEST_F(CouponWallet, ACouponWithNoneLeftSaysItIsUsedUp) {
  const char* kUsedUp = "少儿安康体验卡";
  ASSERT_EQ(giftCounts(kUsedUp).first, 0);
  for (const bool panelOpen : {false, true}) {
    SCOPED_TRACE(panelOpen ? "the panel open for another coupon" : "no panel open");
    if (panelOpen) {
      tapCoupon("畅行意外险体验卡");
      ASSERT_FALSE(wallet->couponObj()->isHidden());
    }
    tapCoupon(kUsedUp);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"该优惠券已赠送完毕"});
    dismissAlerts();
    EXPECT_TRUE(wallet->couponObj()->isHidden()) << "the hand-out panel opened";
    EXPECT_FALSE(wallet->buyObj()->isHidden());
  }
  // The next coupon opens the panel at the first tap.
  tapCoupon("住院医疗体验卡");
  EXPECT_FALSE(wallet->couponObj()->isHidden());
  EXPECT_EQ(wallet->selectedDic()["agentCouponId"], "000124");
}

TEST_F(CouponWallet, AfterARowTapAndATabSwitchBuyingGiftCardsIsThere) {
  struct Road {
    const char* what;
    const char* tappedOn;  // the tab whose row opens the panel
    const char* row;
  };
  const Road roads[] = {{"a gift row, then 抵用券", "赠险", "畅行意外险体验卡"},
                        {"a voucher row, then 赠险", "抵用券", "50元保费抵用券"}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    ASSERT_TRUE(driver.tapText(road.tappedOn));
    driver.settle();
    tapCoupon(road.row);
    ASSERT_FALSE(wallet->couponObj()->isHidden());
    ASSERT_TRUE(driver.tapText(std::string(road.tappedOn) == "赠险" ? "抵用券" : "赠险"));
    driver.settle();
    EXPECT_TRUE(wallet->couponObj()->isHidden()) << "the panel outlived its tab";
    ASSERT_TRUE(driver.tapText("赠险"));
    driver.settle();
    EXPECT_TRUE(wallet->couponObj()->isHidden());
    EXPECT_TRUE(isReadable("购买赠险")) << "gone until the panel is opened and closed";
    ASSERT_TRUE(driver.tapText("购买赠险"));
    waitForAnswers();
    EXPECT_TRUE(std::dynamic_pointer_cast<BuyInsuranceController>(topOfStack()))
        << "购买赠险 opened nothing";
    stack()->popViewControllerAnimated(false);
    driver.settle();
    ASSERT_EQ(topOfStack(), wallet);
  }
}

// Escape in the window closes the recipient panel, as its close button
// does, before it leaves the wallet.
TEST_F(CouponWallet, EscapeClosesThePanelBeforeLeavingTheWallet) {
  tapCoupon("畅行意外险体验卡");
  ASSERT_FALSE(wallet->couponObj()->isHidden());
  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_TRUE(wallet->couponObj()->isHidden());
  EXPECT_FALSE(wallet->buyObj()->isHidden());
  EXPECT_EQ(topOfStack(), wallet);
  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_NE(topOfStack(), wallet);
}

TEST_F(CouponWallet, AContactGetsTheCouponAndTheGiftTextByMessage) {
  platform::Settings::shared().set(platform::setting::kCanSendText, "1");  // a phone's composer
  for (const char* tab : {"赠险", "抵用券"}) {
    SCOPED_TRACE(tab);
    sim().clearRequests();
    ASSERT_TRUE(driver.tapText(tab));
    driver.settle();
    const bool gift = std::string(tab) == "赠险";
    tapCoupon(gift ? "畅行意外险体验卡" : "50元保费抵用券");
    giveThroughContacts();
    const auto bodies = receivedBodies("5018");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["couponId"], gift ? "123" : "301");
    EXPECT_EQ(bodies[0]["name"], "王芳");
    EXPECT_EQ(bodies[0]["telephone"], "13812345678");
    EXPECT_EQ(frontAlertText(), "赠险成功");
    driver.tapAlertButton("确定");
    driver.settle();
    auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(
        stack()->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"138-1234-5678"}));
    EXPECT_NE(composer->body().find("王芳"), std::string::npos);
    ASSERT_TRUE(driver.tapText("发送"));
    driver.wait(4.9);
    EXPECT_TRUE(stack()->presentedViewController());
    driver.wait(0.2);
    driver.settle();
    EXPECT_FALSE(stack()->presentedViewController()) << "dismissed 5 s after it ended";
    // The panel was opened by the tap; close it for the next round.
    tapCoupon(gift ? "畅行意外险体验卡" : "50元保费抵用券");
  }
}

// This machine sends no texts: a gift the server took is counted, its text
// waits on the clipboard and the person is told it was not sent; a refused
// gift changes no count.
TEST_F(CouponWallet, WithoutTextsTheGiftIsCountedAndItsTextCopiedNotSent) {
  // A kind not yet given to 王芳 in this suite: the same gift asked again
  // while the token lives is a repeat the server answers without giving.
  const char* kName = "女性关爱保障卡";
  const auto [left, sent] = giftCounts(kName);
  ASSERT_GT(left, 0);
  platform::device::Outbox::shared().reset();
  platform::ui::Pasteboard::general().reset();
  tapCoupon(kName);
  giveThroughContacts();
  EXPECT_EQ(alertMessages(),
            std::vector<std::string>{"赠险成功，此设备无法发送短信，短信内容已复制"});
  EXPECT_FALSE(stack()->presentedViewController()) << "no composer";
  EXPECT_TRUE(platform::device::Outbox::shared().messages().empty());
  const std::string copied = platform::ui::Pasteboard::general().string();
  EXPECT_NE(copied.find("尊敬的王芳"), std::string::npos) << copied;
  dismissAlerts();
  const std::string after =
      "还剩" + std::to_string(left - 1) + "张 已赠送" + std::to_string(sent + 1) + "张";
  EXPECT_TRUE(driver.isShowingText(after)) << "the server's counts after the gift";

  sim().clearRequests();
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5018"},
                              {"fault", "refuse"},
                              {"message", "该优惠券已赠送完毕"},
                              {"times", 1}}));
  giveThroughContacts();  // the panel is still open
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"该优惠券已赠送完毕"});
  dismissAlerts();
  EXPECT_TRUE(driver.isShowingText(after)) << "a refused gift is not counted";
  EXPECT_TRUE(receivedBodies("5017").empty());
  EXPECT_EQ(platform::ui::Pasteboard::general().string(), copied);
}

TEST_F(CouponWallet, AnEmailAddressOfAContactGivesNothing) {
  tapCoupon("畅行意外险体验卡");
  ASSERT_TRUE(driver.tap(panelButton(1)));
  driver.settle();
  ASSERT_TRUE(driver.tapText("王芳"));
  driver.settle();
  ASSERT_TRUE(driver.tapText("wangfang@example.com"));
  waitForAnswers();
  EXPECT_TRUE(receivedBodies("5018").empty());
  EXPECT_FALSE(wallet->presentedViewController());
}

// A contact's number that is no mobile gives nothing: the person is told,
// and no coupon is spent on it.
TEST_F(CouponWallet, ANumberThatIsNoMobileGivesNothing) {
  platform::device::AddressBook::reset();
  std::ofstream(platform::device::AddressBook::contactsFile())
      << "BEGIN:VCARD\nN:;赵敏\nTEL;TYPE=CELL:abc-12\nTEL;TYPE=HOME:010-62345678\nEND:VCARD\n";
  const auto [left, sent] = giftCounts("畅行意外险体验卡");
  sim().clearRequests();
  tapCoupon("畅行意外险体验卡");
  for (const char* number : {"abc-12", "010-62345678"}) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(driver.tap(panelButton(1)));
    driver.settle();
    ASSERT_TRUE(driver.tapText("赵敏")) << driver.dump();
    driver.settle();
    ASSERT_TRUE(driver.tapText(number)) << driver.dump();
    waitForAnswers();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"手机号码格式不正确"});
    dismissAlerts();
  }
  EXPECT_TRUE(receivedBodies("5018").empty());
  EXPECT_EQ(giftCounts("畅行意外险体验卡"), std::make_pair(left, sent));
}

// A contact whose name is only blanks is refused on the device as the
// 新客户 form refuses it, and spends no coupon; a name with blanks around it
// is sent without them.
TEST_F(CouponWallet, AContactNamedByBlanksGivesNothing) {
  const auto [left, sent] = giftCounts("畅行意外险体验卡");
  sim().clearRequests();
  tapCoupon("畅行意外险体验卡");
  for (const char* name : {"   ", "\u3000", " \t\u00a0"}) {
    SCOPED_TRACE(name);
    wallet->GetInsurance(name, "138-1234-5678");
    waitForAnswers();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写客户名称"});
    dismissAlerts();
  }
  EXPECT_TRUE(receivedBodies("5018").empty());
  EXPECT_EQ(giftCounts("畅行意外险体验卡"), std::make_pair(left, sent));
  wallet->GetInsurance("\u3000王芳 ", "138-1234-5678");
  waitForAnswers();
  const auto bodies = receivedBodies("5018");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["name"], "王芳");
  EXPECT_EQ(bodies[0]["telephone"], "13812345678");
  dismissAlerts();
}

TEST_F(CouponWallet, BuyingGiftCardsOpensTheOrderPage) {
  ASSERT_TRUE(driver.tap(wallet->buyObj()));
  waitForAnswers();
  auto buy = std::dynamic_pointer_cast<BuyInsuranceController>(topOfStack());
  ASSERT_TRUE(buy);
  EXPECT_EQ(buy->title(), "购买赠险");
  EXPECT_EQ(buy->moneyL()->text(), "3.0元");
  EXPECT_EQ(buy->nameL()->text(), "畅行意外险体验卡");

  ASSERT_TRUE(driver.tap(buy->buyButton()));
  EXPECT_EQ(frontAlertText(), "请选择购买数量");
  driver.tapAlertButton("确定");
  EXPECT_TRUE(receivedBodies("5032").empty());

  ASSERT_TRUE(driver.tap(buy->selectBut()));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("请选择"));
  ASSERT_TRUE(driver.tapText("10"));
  driver.settle();
  EXPECT_EQ(buy->selectBut()->currentTitle(), "10");
  EXPECT_EQ(buy->selectBut()->currentTitleColor(), platform::ui::Color::redColor());
  EXPECT_EQ(buy->totalMoneyNumberL()->text(), "￥30.00元");
  EXPECT_EQ(buy->totalMoneyNumberL()->runs().back().text, "元");
  EXPECT_FALSE(buy->totalMoneyNumberL()->runs().back().color.has_value());
  EXPECT_EQ(buy->amountCode(), "A010");
  snapshot("products-buy-gift-cards.png");

  // Two taps, one order.
  driver.tap(buy->buyButton());
  driver.tap(buy->buyButton());
  waitForAnswers();
  EXPECT_EQ(receivedBodies("5032").size(), 1u);
  auto page = std::dynamic_pointer_cast<OnlinePaymentController>(topOfStack());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "在线支付");
  EXPECT_NE(page->payUrlString().find("/vek/servlet/orderPay?orderId="), std::string::npos);
  EXPECT_NE(page->payUrlString().find("&&userId=1024"), std::string::npos);
  ASSERT_TRUE(
      waitFor([&] { return driver.isShowingText("确认支付") || !driver.visibleLinks().empty(); }));
  waitForAnswers();
  EXPECT_FALSE(page->loadingTip());
  snapshot("products-order-page.png");

  // Going back while a page loads: its overlay goes with the page at once,
  // not over the screen sliding in, and the late page brings none back.
  auto paying = platform::AnswerGate::forUrlContaining("&pay=1");
  ASSERT_TRUE(driver.tapLink("确认支付"));
  expectOverlayGoesWithScreenGoingBack(page->loadingTip());
  EXPECT_FALSE(page->loadingTip());
  paying.open();
  settleRequests();
  driver.settle();
  EXPECT_FALSE(driver.find<NetActivity>()) << "the late page brings none either";
  EXPECT_EQ(frontAlertText(), "") << "no late word";
}

// While the coupons are on their way the wallet says it is fetching them,
// and no list says it is empty; the lists say so only once answered.
TEST_F(CouponWallet, NoListIsSaidEmptyBeforeTheCouponsCome) {
  auto held = platform::AnswerGate::forServiceCode("5017");
  auto loading = openScreen<CouponViewController>("CouponViewController");
  ASSERT_TRUE(loading);
  ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("获取中,请稍候"));
  for (const auto& list : {loading->GiftObj(), loading->ArriveObj(), loading->CardObj()}) {
    ASSERT_TRUE(list->showView());
    EXPECT_TRUE(list->showView()->isHidden()) << "an empty state shows before the answer";
  }
  held.open();
  waitForAnswers();
  driver.settle();
  EXPECT_EQ(loading->GiftObj()->showView()->isHidden(), !loading->GiftObj()->ObjectArray().empty());
}

// A card on sale that does not come is never shown as a made-up one: the
// screen says why, offers nothing to buy, and the retry brings the card.
TEST_F(CouponWallet, AGiftCardThatDoesNotComeSaysWhyAndTheRetryBringsIt) {
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::alertedFailedAnswers("网络异常"), "5034",
      [&](const testsupport::FailedAnswer&) {
        auto buy = openScreen<BuyInsuranceController>("BuyInsuranceController");
        waitForAnswers();
        driver.settle();
        EXPECT_FALSE(isReadable("赠险卡")) << "a card shows that never came";
        // What a tap on 立即购买 reaches: the failure state over it.
        const auto at = buy->buyButton()->convertRect(buy->buyButton()->bounds(), nullptr);
        EXPECT_NE(platform::ui::Application::shared().hitTest({at.midX(), at.midY()}),
                  buy->buyButton())
            << "the failed card can be bought";
        return buy;
      },
      [&](const std::shared_ptr<BuyInsuranceController>& buy, const testsupport::FailedAnswer&) {
        EXPECT_EQ(buy->nameL()->text(), "畅行意外险体验卡");
        EXPECT_EQ(buy->moneyL()->text(), "3.0元");
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

// While the card on sale is on its way the screen waits under its overlay
// and offers nothing: no made-up card, no button to buy it.
TEST_F(CouponWallet, NothingIsOfferedBeforeTheCardOnSaleComes) {
  std::shared_ptr<BuyInsuranceController> buy;
  {
    auto gate = platform::AnswerGate::forServiceCode("5034");
    buy = openScreen<BuyInsuranceController>("BuyInsuranceController");
    ASSERT_TRUE(buy);
    driver.wait(1);
    EXPECT_TRUE(session().netTip() && session().netTip()->isShowing());
    for (const char* offered : {"立即购买", "购买数量", "共计"})
      EXPECT_FALSE(driver.isShowingText(offered)) << offered << " before the card came";
    EXPECT_FALSE(buy->buyButton()->isVisibleOnScreen());
    gate.open();
  }
  waitForAnswers();
  EXPECT_TRUE(isReadable("立即购买"));
  EXPECT_EQ(buy->nameL()->text(), "畅行意外险体验卡");
}

TEST_F(CouponWallet, TheDropDownChoosesAQuantityToo) {
  auto buy = openScreen<BuyInsuranceController>("BuyInsuranceController");
  waitForAnswers();
  ASSERT_TRUE(buy);
  auto button = std::make_shared<platform::ui::Button>(Rect(200, 250, 60, 25));
  buy->view()->addSubview(button);
  buy->chooseList(button);
  driver.settle();
  ASSERT_TRUE(driver.tapText("50"));
  driver.settle();
  EXPECT_EQ(button->currentTitle(), "50");
  EXPECT_EQ(buy->amountCode(), "A050");
  EXPECT_EQ(buy->totalMoneyNumberL()->text(), "￥150.00元");
}

TEST(CouponCellTest, CountsShowEachPartOnlyForANumberOfZeroOrMore) {
  struct Case {
    const char* count;
    const char* sent;
    const char* text;
  };
  const Case cases[] = {{"12", "3", "还剩12张 已赠送3张"},
                        {"0", "6", "还剩0张 已赠送6张"},
                        {"-1", "2", "已赠送2张"},
                        {"5", "-1", "还剩5张"},
                        {"-1", "-1", ""}};
  for (const auto& c : cases) {
    std::string text;
    for (const auto& run : CouponCell::countsRuns(c.count, c.sent, true)) text += run.text;
    EXPECT_EQ(text, c.text) << c.count << " " << c.sent;
  }
  EXPECT_EQ(CouponViewController::rowCap(568), 4);
  EXPECT_EQ(CouponViewController::rowCap(480), 3);
  EXPECT_EQ(CouponView::slotWidth(320, 3), 107);
  EXPECT_EQ(CouponView::slotWidth(375, 3), 125);
  EXPECT_EQ(CouponView::slotWidth(414, 3), 138);
}

TEST_F(CouponWallet, NewCustomerOpensTheCustomerBooksFormWithTheCouponNumber) {
  registerCustomersScreens();
  tapCoupon("住院医疗体验卡");
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(panelButton(3)));
  driver.settle();
  auto form = std::dynamic_pointer_cast<NewCustomerController>(topOfStack());
  ASSERT_TRUE(form) << "the customer book's form, opened by class name";
  EXPECT_EQ(form->couponId(), "124") << "without the leading zeros";
  EXPECT_EQ(form->couponL()->text(), "赠送卡券:住院医疗体验卡") << "the form names the card given";
  EXPECT_TRUE(driver.isShowingText("赠送卡券:住院医疗体验卡"));
  EXPECT_TRUE(receivedBodies("5018").empty()) << "the form hands the coupon out itself";

  // The form gives it: back on the wallet, the counts are read again and
  // the panel is closed, as after a gift through the contacts.
  const auto [left, sent] = giftCounts("住院医疗体验卡");
  ASSERT_GT(left, 0);
  form->nameF()->setText("钱多多");
  form->phoneF()->setText("13655556666");
  ASSERT_TRUE(driver.tap(form->handselBut()));
  waitForAnswers();
  dismissAlerts();
  driver.settle();
  waitForAnswers();
  ASSERT_EQ(receivedBodies("5018").size(), 1u);
  EXPECT_EQ(topOfStack(), wallet);
  EXPECT_EQ(receivedBodies("5017").size(), 1u) << "the counts asked for again";
  EXPECT_EQ(giftCounts("住院医疗体验卡"), (std::pair{left - 1, sent + 1}));
  EXPECT_TRUE(wallet->couponObj()->isHidden()) << "the recipient panel closed";
  EXPECT_FALSE(wallet->buyObj()->isHidden());
  // The next row tap opens the panel again.
  tapCoupon("住院医疗体验卡");
  EXPECT_FALSE(wallet->couponObj()->isHidden());
}

// agent03 holds vouchers and cards only.
class AgentThreeWallet : public GiftScreensTest {
 public:
  static void SetUpTestSuite() {
    userName = "agent03";
    password = "111111";
    GiftScreensTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    GiftScreensTest::TearDownTestSuite();
    userName = "agent01";
    password = "123456";
  }
};

TEST_F(AgentThreeWallet, SeesItsVouchersAndCardsAndNoGifts) {
  auto wallet = openScreen<CouponViewController>("CouponViewController");
  ASSERT_TRUE(wallet);
  waitForAnswers();
  ASSERT_EQ(receivedBodies("5017").size(), 1u);
  EXPECT_EQ(receivedBodies("5017")[0]["userId"], "3001");
  EXPECT_TRUE(wallet->GiftObj()->ObjectArray().empty());
  ASSERT_EQ(wallet->ArriveObj()->ObjectArray().size(), 1u);
  ASSERT_EQ(wallet->CardObj()->ObjectArray().size(), 1u);
  EXPECT_FALSE(driver.isShowingText("畅行意外险体验卡"));
  ASSERT_TRUE(driver.tapText("抵用券"));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("30元保费抵用券"));
  EXPECT_FALSE(driver.isShowingText("50元保费抵用券")) << "agent01's vouchers stay agent01's";
  ASSERT_TRUE(driver.tapText("打折卡"));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("体检套餐8折卡"));
  EXPECT_TRUE(driver.isShowingText("还剩2张 已赠送1张"));
}

}  // namespace
}  // namespace producttest
