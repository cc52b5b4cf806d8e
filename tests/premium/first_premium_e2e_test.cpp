// Paying the first premium against agentsim: the holder's accounts, an
// account added and edited on the form, the SMS code, the payment and its
// result pages, repaying and batch collection.
#include "customers/bank_area_pickers.h"
#include "customers/customers_screens.h"
#include "kit/screen_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/text_layout.h"
#include "premium/add_account_info_controller.h"
#include "premium/authorization_view_controller.h"
#include "premium/kx_inscuranbuild_view.h"
#include "premium/pay_success_view_controller.h"
#include "premium_fixture.h"
#include "service/session/shared_instance.h"
#include "support/demo_application.h"
#include "support/text_geometry.h"

namespace premiumtest {
namespace {

// Accounts the simulator holds for 王芳. The payment list shows the card in row 1 and the passbook
// in row 2, masked down to 3445 and 2345.
constexpr const char* kCard = "6222020200112233445";
constexpr const char* kPassbook = "12-3456789012345";

// 王芳's application for product 11148 at a premium of 10000.
json application(const char* prem = "10000") {
  return testsupport::demoApplication(prem);
}

class FirstPremium : public PremiumTrial {
 protected:
  // A static function of the same name hides the base's, so the base version has to be called by
  // name or the fixture's own setup would be skipped.
  static void SetUpTestSuite() {
    PremiumTrial::SetUpTestSuite();
    // The account form opens the bank-area picker, which belongs to the customers screens.
    registerCustomersScreens();
  }
  // Opens the confirmation as the trial's result would, with the application in totalDic. It
  // returns after the account request (5081) has been dealt with, so callers can tap rows at once.
  std::shared_ptr<ConfirmPaymentController> openPayment(const json& app = application()) {
    auto payment = openScreen<ConfirmPaymentController>(
        "ConfirmPaymentController",
        {{"totalDic", app},
         {"isBaoFei", true},
         {"proVOObj", {{"productId", 11148}, {"productName", "稳盈两全保险(万能型)"}}}});
    answers();
    return payment;
  }
  // Taps an account row of the list, as a person would.
  bool tapRow(ConfirmPaymentController& payment, int section, int row) {
    auto cell = payment.bankListT()->cellForRowAtIndexPath({section, row});
    // The cell may be null for a row that is not laid out. The comma expression settles only after
    // a successful tap and then yields true.
    return cell && driver.tap(cell) && (driver.settle(), true);
  }
  std::string latestCode() {
    // Gives "" when no code was sent, which makes a later typing or length check fail instead of
    // reading past the end.
    const auto sent = sim().sentCodes();
    return sent.is_array() && !sent.empty() ? sent.back().value("code", "") : "";
  }
  // Account row chosen, code requested and typed, consent given.
  void readyToPay(ConfirmPaymentController& payment, int row) {
    // The order is needed: without a chosen account the code button only shows a message, and the
    // policy id comes with the answer to the code request. A failed ASSERT in here leaves this
    // helper, not the calling test.
    ASSERT_TRUE(tapRow(payment, 0, row));
    ASSERT_TRUE(driver.tap(payment.downButton()));
    answers();
    ASSERT_TRUE(payment.policyId());
    ASSERT_TRUE(typeField(payment.verificationField(), latestCode()));
    // Tapped only when it is not yet selected, so that a consent already given stays as it is.
    if (!payment.checkBut()->isSelected()) {
      ASSERT_TRUE(driver.tap(payment.checkBut()));
    }
  }
  std::shared_ptr<PaySuccessViewController> resultPage() {
    // Null when the top screen is of another type, so the tests also use it to prove that a result
    // page was reached.
    return std::dynamic_pointer_cast<PaySuccessViewController>(topOfStack());
  }
};

TEST_F(FirstPremium, TheFormsBuyListsTheHoldersAccounts) {
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  // Every plan caption that fits one line is set on one line, at the font
  // it is drawn in ("保费", not "保/费").
  auto rows = driver.findAll(
      [](const platform::ui::View& v) { return dynamic_cast<const KXInscuranbuildView*>(&v); });
  // Without this the loop below would pass on a form that shows no captions at all.
  ASSERT_FALSE(rows.empty());
  for (const auto& view : rows) {
    const auto& caption =
        std::dynamic_pointer_cast<KXInscuranbuildView>(view)->paramNameDesclabel();
    // Measures the caption as one line in its own font, to compare with the width the label was
    // really given.
    const double line = platform::ui::measureText(caption->text(), caption->font(), 0, 1).width;
    // A caption wider than the maximum has to wrap, so it is left out of the check. The half point
    // below allows for rounding.
    if (line <= KXInscuranbuildView::kCaptionMaxWidth) {
      EXPECT_LE(line, caption->frame().width() + 0.5) << caption->text();
    }
  }
  ASSERT_TRUE(typeField(form->touBaoNameTF(), "王芳"));
  ASSERT_TRUE(typeField(form->touBaoCertiCodeTF(), "110105198503152321"));
  ASSERT_TRUE(typeField(form->touBaoMobileTF(), "13812345678"));
  ASSERT_TRUE(driver.tap(form->relationsBtn()));
  driver.settle();
  ASSERT_TRUE(form->pickList());
  // Calls the selection handler directly with the row's index instead of tapping a cell.
  form->pickList()->didSelectRowAtIndexPath(*form->pickList()->listView(), {0, 5});  // 本人
  driver.settle();
  ASSERT_TRUE(choose(*form, 2, "20年"));
  ASSERT_TRUE(choose(*form, 3, "趸交"));
  pickJob(*form, 5, "0001001", "机关内勤");
  // Picking the occupation leaves its picker on top, and the remaining fields are on the form
  // below it.
  stack()->popToViewController(form, false);  // the occupation picker
  driver.settle();
  auto premiumField = field(*form, 4);
  // The premium row is brought into view before it is typed into.
  reveal(*form, 4);
  ASSERT_TRUE(typeField(premiumField, "100000")) << driver.dump();
  ASSERT_TRUE(driver.tap(form->buyBtn()));
  answers();
  // The trial's result is a view laid over the window, not a screen on the stack, so it is looked
  // up there.
  auto result = onWindow<DepositPremiunResultView>();
  ASSERT_TRUE(result) << driver.dump();
  ASSERT_TRUE(driver.tap(result->buyBtn()));
  answers();
  auto payment = std::dynamic_pointer_cast<ConfirmPaymentController>(topOfStack());
  ASSERT_TRUE(payment) << driver.dump();
  // What was typed on the form must arrive in the account request unchanged. at(0) throws if no
  // such request was received.
  EXPECT_EQ(receivedBodies("5081").at(0).value("certiCode", ""), "110105198503152321");
  EXPECT_EQ(receivedBodies("5081").at(0).value("mobileTel", ""), "13812345678");
  EXPECT_EQ(receivedBodies("5081").at(0).value("realName", ""), "王芳");
  EXPECT_EQ(receivedBodies("5081").at(0).value("prem", ""), "100000");
  EXPECT_EQ(payment->bannerLabel()->text(), "保费");
  EXPECT_EQ(payment->bannerAmountLabel()->text(), "100000元");
  // The simulator knows two accounts under this name and certificate number.
  ASSERT_EQ(payment->bankSArr().size(), 2u);
  const auto& card = *payment->bankSArr()[0];
  EXPECT_EQ(card.bank_Name, "中国工商银行");
  EXPECT_EQ(card.bank_AreaName, "直辖市 北京市");
  EXPECT_EQ(card.bank_RelationCode, "110000");
  EXPECT_FALSE(card.canEdit);
  EXPECT_EQ(payment->accountName(), "王芳");
  EXPECT_TRUE(driver.findByText("王芳"));
  EXPECT_TRUE(driver.findByText("**** **** **** 3445"));
  EXPECT_TRUE(driver.findByText("**** **** **** 2345"));
  // One row for the holder's name and one for each of the two accounts. Row n therefore shows
  // bankSArr()[n - 1], which the row numbers below rely on.
  EXPECT_EQ(payment->bankListT()->numberOfRowsInSection(0), 3);
  EXPECT_FALSE(payment->currentSelectedPath()) << "none chosen yet";
  keepScreen("payment-confirmation.png");

  // A server account is chosen by a tap and never edited.
  ASSERT_TRUE(tapRow(*payment, 0, 1));
  EXPECT_EQ(payment->chosenAccount(), payment->bankSArr()[0]);
  // A second tap on the chosen row is what opens the form for an account that can be edited. This
  // one has canEdit false.
  ASSERT_TRUE(tapRow(*payment, 0, 1));
  EXPECT_EQ(topOfStack(), payment) << "a server account opens no form";
  ASSERT_TRUE(driver.tap(payment->consentLabel()));
  driver.settle();
  auto text = std::dynamic_pointer_cast<authorizationViewController>(topOfStack());
  ASSERT_TRUE(text);
  keepScreen("payment-authorization.png");
}

TEST_F(FirstPremium, AHolderUnknownToTheBankOrARefusal) {
  // The application is changed before the screen opens, as the account request is made from its
  // holder.
  json app = application();
  app["holder"]["realName"] = "李伟";
  app["holder"]["certiCode"] = "110101199003077571";
  auto payment = openPayment(app);
  EXPECT_TRUE(payment->bankSArr().empty());
  // Just the name row is left when there are no accounts.
  EXPECT_EQ(payment->bankListT()->numberOfRowsInSection(0), 1);
  EXPECT_TRUE(driver.findByText("李伟")) << "the name shows without accounts";
  // Without accounts a code may be asked for; the account members go out empty.
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  // 5085 is the request for a code.
  const auto code = receivedBodies("5085").at(0);
  for (const char* member : {"bankCode", "bankArea", "accountType"})
    EXPECT_EQ(code["policy"][member], "") << member;
  // For the account number only its presence is asserted, not its value.
  EXPECT_TRUE(code["policy"].contains("bankAccount"));
  EXPECT_EQ(code["holder"]["certiCode"], "110101199003077571");
  // The first payment screen is left before the second part opens its own.
  stack()->popViewControllerAnimated(false);

  // The refusal has an empty message, so the screen must fall back to its own words. It is given
  // once, which leaves the retry to the simulator's real answer.
  sim().setFault({{"serviceCode", "5081"},
                  {"fault", "answer"},
                  {"answer", {{"code", 201}, {"message", ""}}},
                  {"times", 1}});
  payment = openPayment();
  // The helper asserts on its own, and this wrapper stops the test when one of those assertions
  // fails.
  ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*payment, "信息获取失败",
                                                    std::vector<std::string>{"信息获取失败"}));
  EXPECT_FALSE(payment->bankSArr().empty()) << "the retry lists the accounts";
}

TEST_F(FirstPremium, AnAccountAddedOnTheFormIsCheckedAppendedAndChosen) {
  auto payment = openPayment();
  // Section 1 holds the row that adds an account.
  ASSERT_TRUE(tapRow(*payment, 1, 0));
  auto form = std::dynamic_pointer_cast<addAccountInfoController>(topOfStack());
  ASSERT_TRUE(form) << driver.dump();
  EXPECT_EQ(form->title(), "填写账户信息");
  // The holder's name is filled in and locked, as the account has to be in that name.
  EXPECT_EQ(form->accountNameF()->text(), "王芳");
  EXPECT_FALSE(form->accountNameF()->isEnabled());
  // With the counties off, the area picker ends at the city.
  EXPECT_FALSE(SharedInstance::sharedInstance().isNeedShowCounties());

  // Taps confirm and expects exactly one message, with the form still on top. The calls below fill
  // one more item each time and so fix the order of the checks: type, bank, number, area, then the
  // number's format. The form is captured by reference, so after a later reassignment the lambda
  // works on the new form.
  auto confirmSays = [&](const char* message) {
    ASSERT_TRUE(driver.tap(form->bottomBut()));
    driver.settle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{message});
    dismissAlerts();
    EXPECT_EQ(topOfStack(), form);
  };
  // Opens a row's panel and selects the option with this text, going through the rows by index.
  auto pick = [&](const std::shared_ptr<addTextField>& row, const std::string& text) {
    ASSERT_TRUE(driver.tap(row));
    driver.settle();
    auto panel = form->poplistview();
    ASSERT_TRUE(panel);
    for (int i = 0; i < panel->listView()->numberOfRowsInSection(0); ++i) {
      auto cell = panel->listView()->cellForRowAtIndexPath({0, i});
      // A row outside the visible part has no cell yet, so it is scrolled into view and asked for
      // again.
      if (!cell) {
        panel->listView()->scrollToRowAtIndexPath(
            {0, i}, platform::ui::TableViewScrollPosition::Top, false);
        driver.settle();
        cell = panel->listView()->cellForRowAtIndexPath({0, i});
      }
      if (cell && cell->textLabel()->text() == text) {
        panel->didSelectRowAtIndexPath(*panel->listView(), {0, i});
        driver.settle();
        return;
      }
    }
    // Reached only when no row carried the text.
    FAIL() << text << " not offered";
  };
  confirmSays("请选择账户类型");
  pick(form->accountTypeF(), "存折");
  // A head of 32 and two rows of 44 make 96, so the short list is shown whole.
  EXPECT_EQ(form->poplistview()->bounds().height(), 32 + 44 * 2);
  confirmSays("请选择开户银行");
  ASSERT_TRUE(driver.tap(form->accountBankF()));
  driver.settle();
  keepScreen("payment-account-panel.png");
  // Closed without a choice, so the bank is still open for the pick below.
  form->poplistview()->dismiss();
  driver.settle();
  pick(form->accountBankF(), "中国农业银行");
  // Fifteen rows would need 32 + 15 * 44 = 692. The panel stops at 252, which is the head and five
  // rows.
  EXPECT_EQ(form->poplistview()->bounds().height(), 252) << "fifteen banks scroll";
  EXPECT_EQ(form->accountContentF()->placeholder(), "xx-xxxxxxxxxxxxxx");
  confirmSays("请填写银行账号");
  // The number lacks the passbook's dash, but as it is not empty the next complaint is about the
  // area. The format is judged once everything is filled in.
  ASSERT_TRUE(typeField(form->accountContentF(), "98765432101"));
  confirmSays("请选择账号归属地");

  // The area: the customer book's bank-area picker, to the city.
  ASSERT_TRUE(driver.tap(form->accountAreaF()));
  driver.settle();
  auto provinces = std::dynamic_pointer_cast<BankProvinceChooseViewController>(topOfStack());
  ASSERT_TRUE(provinces) << driver.dump();
  ASSERT_TRUE(driver.tap(provinces->myTable()->cellForRowAtIndexPath({0, 0})));  // 直辖市
  driver.settle();
  auto cities = std::dynamic_pointer_cast<BankCityAndCountyViewController>(topOfStack());
  ASSERT_TRUE(cities);
  // The city is looked up by name because its position depends on the area data. -1 survives the
  // loop when it is missing, and the assertion below catches that.
  int beijing = -1;
  for (size_t i = 0; i < cities->cityArr().size(); ++i)
    if (cities->cityArr()[i]->area_areaName == "北京市") beijing = static_cast<int>(i);
  ASSERT_GE(beijing, 0);
  // Called directly with the city's index. The choice must close both pickers and lead back to the
  // same form.
  cities->headerTapWork(beijing);
  driver.settle();
  ASSERT_EQ(topOfStack(), form);
  EXPECT_EQ(form->accountAreaF()->text(), "直辖市 北京市");
  EXPECT_EQ(form->accountContentF()->text(), "98765432101") << "the typed number stays";
  // With the area set, the format is what is left to refuse: a passbook number needs the dash
  // after its second digit.
  confirmSays("请正确填写银行账号");
  keepScreen("payment-account-form.png");
  // Changing the type swaps the hint between the plain one and the passbook pattern. It is set
  // back to the passbook so that the dashed number below is judged by the passbook rule.
  pick(form->accountTypeF(), "借记卡");
  EXPECT_EQ(form->accountContentF()->placeholder(), "请输入");
  pick(form->accountTypeF(), "存折");
  ASSERT_TRUE(typeField(form->accountContentF(), "98-765432101"));
  ASSERT_TRUE(driver.tap(form->bottomBut()));
  driver.settle();
  EXPECT_TRUE(alertMessages().empty());
  ASSERT_EQ(topOfStack(), payment);
  // The two server accounts and the new one, which is appended at the end.
  ASSERT_EQ(payment->bankSArr().size(), 3u);
  const auto added = payment->bankSArr()[2];
  EXPECT_EQ(payment->chosenAccount(), added) << "a new account is chosen";
  EXPECT_TRUE(added->canEdit);
  // The number is stored as typed, dash included.
  EXPECT_EQ(added->bank_Account, "98-765432101");
  // Bank and type are stored as codes next to the shown names. The passbook has type "6", while
  // the server's card goes out as "1" in the code request.
  EXPECT_EQ(added->bank_CoreBankCode, "1003");
  EXPECT_EQ(added->bank_TypeCode, "6");
  EXPECT_EQ(added->bank_AreaName, "直辖市 北京市");
  EXPECT_EQ(added->bank_City, "北京市");
  EXPECT_EQ(added->bank_Province, "直辖市");
  EXPECT_EQ(added->bank_RelationCode, "110000");
  EXPECT_EQ(added->bank_LimitedDesc, "单笔限额5万元,单日限额20万元");
  EXPECT_FALSE(added->bank_ProvinceId);
  // The masked row shows the last four digits of 98-765432101.
  EXPECT_TRUE(driver.findByText("**** **** **** 2101"));

  // Edited and left without confirming: the record stays as it was.
  ASSERT_TRUE(tapRow(*payment, 0, 3));
  form = std::dynamic_pointer_cast<addAccountInfoController>(topOfStack());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->accountBankF()->text(), "中国农业银行");
  EXPECT_EQ(form->accountContentF()->text(), "98-765432101");
  pick(form->accountTypeF(), "借记卡");
  ASSERT_TRUE(typeField(form->accountContentF(), "1111222233334444"));
  stack()->popViewControllerAnimated(false);
  driver.settle();
  // The form must work on values of its own. If it wrote straight into the record, the abandoned
  // card type and number would show up here.
  EXPECT_EQ(added->bank_TypeCode, "6");
  EXPECT_EQ(added->bank_Account, "98-765432101");
  // Edited and confirmed: the passbook rule holds for the record's own codes.
  ASSERT_TRUE(tapRow(*payment, 0, 3));
  form = std::dynamic_pointer_cast<addAccountInfoController>(topOfStack());
  ASSERT_TRUE(form);
  // The type was not touched in this form, so the dash can only be demanded on the strength of the
  // record's own type code.
  ASSERT_TRUE(typeField(form->accountContentF(), "9876543210"));
  confirmSays("请正确填写银行账号");
  ASSERT_TRUE(typeField(form->accountContentF(), "55-66778899"));
  ASSERT_TRUE(driver.tap(form->bottomBut()));
  driver.settle();
  ASSERT_EQ(topOfStack(), payment);
  EXPECT_EQ(payment->bankSArr().size(), 3u) << "an edit appends nothing";
  // The pointer was taken before the edit, so this also shows that the same record was updated in
  // place and not replaced.
  EXPECT_EQ(added->bank_Account, "55-66778899");
}

TEST_F(FirstPremium, TheCodeFieldLiftsThePanelOnlyForKeysOnTheScreen) {
  auto payment = openPayment();
  ASSERT_TRUE(payment);
  // The code, and its prompt, start clear of the box's left border.
  const auto code = payment->verificationField();
  // The rectangles at rest and while editing come from separate methods, and both must keep 6
  // points of space on the left.
  for (const bool editing : {false, true}) {
    const auto text = editing ? code->editingRectForBounds(code->bounds())
                              : code->textRectForBounds(code->bounds());
    EXPECT_GE(text.minX(), 6) << (editing ? "typing" : "at rest");
  }
  auto page = payment->view();
  // Both frames are taken before any key appears, as the measure for everything below.
  const auto resting = page->frame();
  const auto panelResting = payment->bottomImgView()->frame();
  auto window = page->window();
  ASSERT_TRUE(window);
  // On the phone: the code's panel rises until "确认支付" stands above the
  // keys; the page above it stays in place.
  ASSERT_TRUE(driver.tap(payment->verificationField()));
  driver.settle();
  const auto& keyboard = platform::ui::Keyboard::shared();
  ASSERT_TRUE(keyboard.isVisible());
  EXPECT_EQ(page->frame(), resting);
  // Compared in window coordinates, since the button and the keyboard do not share a parent. The
  // button's lower edge has to end exactly kKeyboardGap above the keys.
  EXPECT_EQ(screentest::frameIn(*payment->bottomBut(), *window).maxY(),
            keyboard.frame().y() - ConfirmPaymentController::kKeyboardGap);
  EXPECT_LE(screentest::frameIn(*payment->verificationField(), *window).maxY(),
            keyboard.frame().y());
  // Return ends the editing, and the panel must come back to precisely where it was.
  ASSERT_TRUE(driver.pressReturn());
  driver.settle();
  EXPECT_EQ(page->frame(), resting);
  EXPECT_EQ(payment->bottomImgView()->frame(), panelResting);

  // Typing on the desktop's keys: nothing covers the page, nothing moves.
  platform::ui::Keyboard::shared().setHardwareKeyboard(true);
  ASSERT_TRUE(driver.tap(payment->verificationField()));
  driver.settle();
  // The field really has the focus, so the unchanged frames below are not merely the result of a
  // missed tap.
  EXPECT_TRUE(payment->verificationField()->isEditing());
  EXPECT_EQ(page->frame(), resting) << "the page jumped for keys that are not there";
  EXPECT_EQ(payment->bottomImgView()->frame(), panelResting)
      << "the panel jumped for keys that are not there";
}

TEST_F(FirstPremium, ACodeFromTheOutboxPaysOnceAndTheResultHasNoWayBack) {
  auto payment = openPayment();
  // No account is chosen yet. The tap must stay on the device: a message, no request and no
  // count-down.
  ASSERT_TRUE(driver.tap(payment->downButton()));
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请选择银行账户"});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5085").empty());
  EXPECT_TRUE(payment->downButton()->isEnabled());

  ASSERT_TRUE(tapRow(*payment, 0, 1));
  ASSERT_TRUE(driver.tap(payment->downButton()));
  // Checked before any answer is handled, so the count-down starts with the tap and not with the
  // server's reply.
  EXPECT_EQ(payment->downButton()->titleForState(platform::ui::kControlStateDisabled),
            "倒计时 180");
  EXPECT_FALSE(payment->downButton()->isEnabled());
  answers();
  const auto sent = receivedBodies("5085");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["policy"]["bankCode"], "1002");
  EXPECT_EQ(sent[0]["policy"]["bankArea"], "110000");
  EXPECT_EQ(sent[0]["policy"]["accountType"], "1");
  EXPECT_NE(sent[0]["policy"]["bankAccount"], kCard) << "no full account number in a log";
  EXPECT_EQ(sent[0]["products"][0]["periodPrem"], "10000");
  auto toast = payment->codeToast();
  ASSERT_TRUE(toast);
  // The toast offers no accessor for its text, so its labels are searched.
  bool said = false;
  for (const auto& v : toast->subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v))
      said |= label->text() == "验证码已经发送到手机,请注意查看。";
  EXPECT_TRUE(said);
  // The toast's centre lies 200 points above the lower edge of the window.
  EXPECT_EQ(toast->center().y, host->window()->bounds().height() - 200);
  ASSERT_TRUE(payment->policyId());
  const std::string code = latestCode();
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(sim().sentCodes().back().value("mobile", ""), "13812345678");

  // The consent is asked for first, even though no code has been typed yet.
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请仔细阅读并同意授权意见书"});
  dismissAlerts();
  ASSERT_TRUE(driver.tap(payment->checkBut()));
  // Picks a code that is certain to differ: should the real one be 000000, then 111111 is used.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  ASSERT_TRUE(typeField(payment->verificationField(), wrong));
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"验证码错误"});
  dismissAlerts();
  EXPECT_EQ(topOfStack(), payment);

  // The wrong attempt has not used up the real code, which still pays.
  ASSERT_TRUE(typeField(payment->verificationField(), code));
  // Holds back the answer to the payment, so that the second call below meets a payment that is
  // still under way.
  auto paying = platform::AnswerGate::forServiceCode("5086");
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  // The overlay keeps taps away, unless another request's ending hid it.
  payment->buttonAction();
  paying.open();
  answers();
  // The second call while waiting must send nothing. A third body here would mean that the holder
  // is charged twice.
  EXPECT_EQ(receivedBodies("5086").size(), 2u) << "the wrong code's and this one";
  const auto pay = receivedBodies("5086").back();
  EXPECT_EQ(pay.value("prem", ""), "10000");
  EXPECT_EQ(pay.value("mobile", ""), "13812345678");
  // The payment names the policy id that came with the code.
  EXPECT_EQ(pay.value("policyId", ""), *payment->policyId());
  EXPECT_EQ(pay.value("bankCode", ""), "1002");
  auto page = resultPage();
  ASSERT_TRUE(page) << driver.dump();
  EXPECT_EQ(page->title(), "在线支付");
  EXPECT_EQ(page->titleL()->text(), "交易成功");
  EXPECT_EQ(page->moneyL()->text(), "10000元");
  EXPECT_EQ(page->policyCodeL()->text(), "稳盈两全保险(万能型)");
  // The item exists but is an empty view, which takes the place of the usual back button.
  auto left = page->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(left);
  ASSERT_TRUE(left->customView());
  EXPECT_EQ(left->customView()->frame().size, (platform::ui::Size{0, 0})) << "no way back";
  keepScreen("payment-success.png");
  ASSERT_TRUE(driver.tap(page->backBtn()));
  driver.settle();
  // Going on from the success page skips the payment screen as well, so the paid form cannot be
  // reached again.
  EXPECT_EQ(stack()->viewControllers().size(), 1u) << "back to the root";
}

// "投保管理" on the success page is no dead button: it opens the agent's
// applications in the page's place, over the root.
TEST_F(FirstPremium, TheSuccessPagesManagementButtonOpensTheApplications) {
  // An empty screen registered under the name that the button opens, so the test can recognise it
  // by its type.
  class Applications : public UINavigationExtends {};
  kit::registerScreen<Applications>("InsuranceManagementViewController");
  // A screen between the root and the success page, to show that it is removed too.
  stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
  auto page = openScreen<PaySuccessViewController>("PaySuccessViewController");
  ASSERT_TRUE(page);
  driver.settle();
  ASSERT_EQ(stack()->viewControllers().size(), 3u);
  ASSERT_TRUE(driver.tap(page->managerBtn()));
  driver.settle();
  // From three screens to two: the root and the applications.
  ASSERT_EQ(stack()->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<Applications>(topOfStack()));
}

TEST_F(FirstPremium, AFailedTransferIsPaidAgainOrSwitchedToBatch) {
  auto payment = openPayment();
  readyToPay(*payment, 2);  // the passbook with 50 yuan
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  auto failure = resultPage();
  ASSERT_TRUE(failure) << driver.dump();
  EXPECT_FALSE(failure->isSuccess());
  // The failure page gives the reason in the server's words.
  EXPECT_EQ(failure->reasonL()->text(), "账户余额不足,转账失败");
  keepScreen("payment-failure.png");
  ASSERT_TRUE(driver.tap(failure->repayBtn()));
  answers();
  EXPECT_TRUE(alertMessages().empty()) << "a refused repayment replaces the reason";
  EXPECT_EQ(topOfStack(), failure);
  // A repayment goes to 5093 and refers to the same policy id as the first attempt.
  EXPECT_EQ(receivedBodies("5093").at(0).value("policyId", ""), *payment->policyId());

  // Raised above the premium of 10000, so the next repayment succeeds.
  ASSERT_TRUE(sim().setBalance(kPassbook, 20000));
  ASSERT_TRUE(driver.tap(failure->repayBtn()));
  answers();
  auto success = resultPage();
  // The success is a new page and not the old one with other text. Just below it must lie the
  // payment screen.
  ASSERT_TRUE(success && success != failure);
  EXPECT_TRUE(success->isSuccess());
  EXPECT_EQ(success->titleL()->text(), "交易成功");
  const auto& screens = stack()->viewControllers();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(screens[screens.size() - 2], payment) << "the failure page has gone";

  // Another application from the passbook, now short again, goes to batch.
  ASSERT_TRUE(sim().setBalance(kPassbook, 50));
  // Starts over from the root with another premium, so that the batch result can be told from the
  // first payment by its amount.
  stack()->popToRootViewControllerAnimated(false);
  payment = openPayment(application("12000"));
  readyToPay(*payment, 2);
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  failure = resultPage();
  ASSERT_TRUE(failure && !failure->isSuccess());
  // Refusals without a text: each request's own words.
  for (const char* code : {"5093", "5094"})
    sim().setFault({{"serviceCode", code},
                    {"fault", "answer"},
                    {"answer", {{"code", 201}, {"message", ""}}},
                    {"times", 1}});
  // Uses up the single refusal set for 5093. The first switch to batch uses up the one for 5094,
  // so the second switch reaches the simulator's own answer.
  ASSERT_TRUE(driver.tap(failure->repayBtn()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"重新支付失败!"});
  dismissAlerts();
  ASSERT_TRUE(driver.tap(failure->changeBtn()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"转为批次失败!"});
  dismissAlerts();
  // Both refusals leave the failure page in place, so the agent can try again.
  EXPECT_EQ(topOfStack(), failure);
  ASSERT_TRUE(driver.tap(failure->changeBtn()));
  answers();
  success = resultPage();
  ASSERT_TRUE(success && success->isSuccess());
  EXPECT_EQ(success->titleL()->text(), "转批次成功");
  EXPECT_EQ(success->moneyL()->text(), "12000元");
  keepScreen("payment-batch.png");
  // The newest pre-collected application shows its state.
  stack()->popToRootViewControllerAnimated(false);
  // The switch must also show in the list of applications, where the newest comes first.
  auto list =
      openScreen<DepositPremiumPolicyListViewController>("DepositPremiumPolicyListViewController");
  answers();
  ASSERT_TRUE(list);
  auto newest = std::dynamic_pointer_cast<DepositPremiumPolicyListTableViewCell>(
      list->tableV()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->nameL()->text(), "王芳");
  EXPECT_EQ(newest->statusL()->text(), "已转批次");
}

TEST_F(FirstPremium, IgnoreModeFillsTheCodeAndARefusalResetsTheButton) {
  // In this mode the simulator sends no message, and the screen fills in the code by itself.
  ASSERT_TRUE(sim().setCodeIgnored(true));
  auto payment = openPayment();
  ASSERT_TRUE(tapRow(*payment, 0, 1));
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  EXPECT_EQ(payment->verificationField()->text(), latestCode());
  EXPECT_FALSE(payment->codeToast()) << "no message was sent";
  // Set back before the second part, which needs the normal way of asking for a code.
  ASSERT_TRUE(sim().setCodeIgnored(false));

  // A refused request: the server's text and the button as at first.
  json bad = application();
  // One digit short, so the server refuses the request for a code.
  bad["holder"]["mobile"] = "1381234567";
  stack()->popViewControllerAnimated(false);
  payment = openPayment(bad);
  ASSERT_TRUE(tapRow(*payment, 0, 1));
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"投保人手机号码有误"});
  dismissAlerts();
  // A refusal by the server ends the count-down at once, so the holder need not wait to ask again.
  EXPECT_TRUE(payment->downButton()->isEnabled());
  EXPECT_EQ(payment->downButton()->currentTitle(), "获取验证码");
  // A code typed without asking for one.
  ASSERT_TRUE(driver.tap(payment->checkBut()));
  ASSERT_TRUE(typeField(payment->verificationField(), "123456"));
  // No policy id has arrived, so the typed code has nothing to belong to. The screen stops here
  // without sending a payment.
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请获取验证码"});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5086").empty());
}

// The bank took the money and the answer was lost: the same payment is
// asked again, the server says it is paid, and the paid result shows;
// nothing says the payment failed.
TEST_F(FirstPremium, ALostAnswerEndsOnThePaidResult) {
  auto payment = openPayment();
  readyToPay(*payment, 1);
  // Here the payment is carried out and only its answer is lost, and only once, so the question
  // that follows is answered.
  sim().setFault({{"serviceCode", "5086:lost"}, {"fault", "drop"}, {"times", 1}});
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  // The second request goes out after a pause, which the run loop has to live through.
  platform::RunLoop::main().runFor(3);
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{});
  const auto pays = receivedBodies("5086");
  ASSERT_EQ(pays.size(), 2u) << "the payment and the question after it";
  // The question is the very same body. That lets the server match it with the payment it has
  // already taken.
  EXPECT_EQ(pays[0], pays[1]);
  auto page = resultPage();
  ASSERT_TRUE(page) << driver.dump();
  EXPECT_EQ(page->titleL()->text(), "交易成功");
  EXPECT_EQ(page->moneyL()->text(), "10000元");
}

// A repayment whose answer was lost is confirmed as the first payment is:
// asked again, the server says it is paid and the paid result shows with
// the amount quoted; when no answer comes at all, the page says the outcome
// is not known, never that the repayment failed, and nothing else is sent
// meanwhile.
TEST_F(FirstPremium, ALostRepaymentIsConfirmedNeverReportedFailed) {
  const struct {
    const char* name;
    const char* prem;
    int lost;         // answers lost in a row
    bool paidResult;  // ends on the paid result
  } rows[] = {{"one answer lost", "10000", 1, true}, {"every answer lost", "11000", 4, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
    // 50 is too little for either premium, so each row starts from a failed first payment.
    ASSERT_TRUE(sim().setBalance(kPassbook, 50));
    auto payment = openPayment(application(row.prem));
    readyToPay(*payment, 2);
    ASSERT_TRUE(driver.tap(payment->bottomBut()));
    answers();
    auto failure = resultPage();
    ASSERT_TRUE(failure && !failure->isSuccess()) << driver.dump();
    ASSERT_TRUE(sim().setBalance(kPassbook, 20000));
    // The received bodies add up over both rows, so the repayments are counted from here.
    const size_t repaysBefore = receivedBodies("5093").size();
    sim().setFault({{"serviceCode", "5093:lost"}, {"fault", "drop"}, {"times", row.lost}});
    ASSERT_TRUE(driver.tap(failure->repayBtn()));
    // Five rounds of three seconds leave room for every repeated request and its pause, including
    // the row that loses four answers.
    for (int i = 0; i < 5; ++i) {
      answers();
      // While the outcome is asked for, a switch to batch goes nowhere.
      if (i == 0) driver.tap(failure->changeBtn());
      platform::RunLoop::main().runFor(3);
    }
    answers();
    const auto repays = receivedBodies("5093");
    // The first request and one more for each lost answer, with four as the limit: one lost gives
    // 2, four lost give min(5, 4) = 4.
    EXPECT_EQ(repays.size() - repaysBefore, static_cast<size_t>(std::min(row.lost + 1, 4)));
    EXPECT_TRUE(receivedBodies("5094").empty()) << "no switch while the outcome is asked for";
    if (row.paidResult) {
      EXPECT_EQ(alertMessages(), std::vector<std::string>{});
      auto page = resultPage();
      ASSERT_TRUE(page && page != failure) << driver.dump();
      EXPECT_EQ(page->titleL()->text(), "交易成功");
      // The amount comes from this row's application, so a page left over from the other row would
      // not pass.
      EXPECT_EQ(page->moneyL()->text(), std::string(row.prem) + "元");
    } else {
      const std::string unknown = "支付结果暂时无法确认,请勿重复支付,稍后在投保管理中查看缴费状态";
      EXPECT_EQ(alertMessages(), std::vector<std::string>{unknown});
      dismissAlerts();
      EXPECT_EQ(topOfStack(), failure);
      // The page's former reason has to give way too. The old refusal would read as if the
      // repayment had failed.
      EXPECT_EQ(failure->reasonL()->text(), unknown);
    }
  }
}

// A payment or repayment sent again after its answer was lost is taken as
// paid only on the server's own sentence for it; a refusal reworded, or one
// that holds the same words and means otherwise, leaves the outcome unknown,
// never paid and never refused; of the first payment only the bank's
// refusal of it ("201") says it was not taken (a repayment's refusal comes
// as the server's text alone: it says nothing sure).
TEST_F(FirstPremium, APaymentSentAgainIsPaidOnlyOnTheServersSentence) {
  // What a row's answer to the repeated request must lead to: the success page, the message that
  // nothing is known, or a failure page.
  enum Outcome { kPaid, kUnknown, kRefused };
  const struct {
    const char* message;
    const char* returnCode;
    Outcome outcome;
  } rows[] = {
      {"保费已扣款,请勿重复支付", "202", kUnknown},
      {"未查询到已缴费记录", "202", kUnknown},
      {"账户余额不足", "201", kRefused},
      {"该投保单已缴费,请勿重复支付", "202", kPaid},  // last: the form is done with
  };
  const std::string unknown = "支付结果暂时无法确认,请勿重复支付,稍后在投保管理中查看缴费状态";
  // The same rows run for a first payment and for a repayment, as both read the answer to a
  // repeated request.
  for (const bool repay : {false, true}) {
    SCOPED_TRACE(repay ? "repayment" : "payment");
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
    // One form for every row: no answer below changes what the server holds.
    ASSERT_TRUE(sim().setBalance(kPassbook, repay ? 50 : 20000));
    auto payment = openPayment();
    readyToPay(*payment, repay ? 2 : 1);
    // The page from which each row sends. It is the payment screen, or in the repayment round the
    // failure page.
    std::shared_ptr<platform::ui::ViewController> screen = payment;
    std::shared_ptr<PaySuccessViewController> failure;
    if (repay) {
      ASSERT_TRUE(driver.tap(payment->bottomBut()));
      answers();
      failure = resultPage();
      ASSERT_TRUE(failure && !failure->isSuccess()) << driver.dump();
      screen = failure;
    }
    const char* code = repay ? "5093" : "5086";
    for (const auto& row : rows) {
      SCOPED_TRACE(row.message);
      // The first answer is lost with its connection; the one sent again
      // gets the row's refusal.
      sim().setFault({{"serviceCode", code}, {"fault", "drop"}, {"times", 1}});
      ASSERT_TRUE(driver.tap(repay ? failure->repayBtn() : payment->bottomBut()));
      answers();
      // After the first loss alone nothing may be said yet, because the outcome is still being
      // asked for.
      EXPECT_EQ(alertMessages(), std::vector<std::string>{});
      // Set only after the drop has been used up, so that it meets the repeated request and not
      // the first one.
      sim().setFault(
          {{"serviceCode", code},
           {"fault", "answer"},
           {"answer", {{"code", 201}, {"message", row.message}, {"returnCode", row.returnCode}}},
           {"times", 1}});
      // Lets the pause before the repeated request pass.
      platform::RunLoop::main().runFor(3);
      answers();
      const auto page = resultPage();
      // In the repayment round the bank's refusal counts as unknown, so one table serves both
      // rounds.
      switch (repay && row.outcome == kRefused ? kUnknown : row.outcome) {
        case kPaid:
          EXPECT_EQ(alertMessages(), std::vector<std::string>{});
          ASSERT_TRUE(page && page != failure) << driver.dump();
          EXPECT_EQ(page->titleL()->text(), "交易成功");
          break;
        case kUnknown:
          EXPECT_EQ(alertMessages(), std::vector<std::string>{unknown});
          // The screen stays where it is, ready for the next row.
          EXPECT_EQ(topOfStack(), screen);
          if (repay) {
            EXPECT_EQ(failure->reasonL()->text(), unknown);
          }
          break;
        case kRefused:
          // A refused first payment opens a result page of its own, in the failure state.
          ASSERT_TRUE(page && page != failure) << driver.dump();
          EXPECT_FALSE(page->isSuccess());
          break;
      }
      dismissAlerts();
      sim().clearFaults();
      // Returns to the page the rows start from. After a paid repayment the failure page is no
      // longer on the stack, and the size check then ends the loop at the root.
      while (topOfStack() != screen && stack()->viewControllers().size() > 1)
        stack()->popViewControllerAnimated(false);
      driver.settle();
    }
  }
}

// A refusal with a return code the screen does not know shows the
// server's message, as the others do.
TEST_F(FirstPremium, AnUnknownReturnCodeShowsTheServersMessage) {
  auto payment = openPayment();
  readyToPay(*payment, 1);
  // "201" leads to the failure page, but 305 has no page of its own. The message must still be
  // shown and the payment screen must stay.
  sim().setFault({{"serviceCode", "5086"},
                  {"fault", "answer"},
                  {"answer", {{"code", 201}, {"message", "账户已冻结"}, {"returnCode", "305"}}},
                  {"times", 1}});
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"账户已冻结"});
  dismissAlerts();
  EXPECT_EQ(topOfStack(), payment);
}

// What the trial quoted, to the cent, is what the screen shows and what the
// payment asks the bank for.
TEST_F(FirstPremium, AFractionalPremiumIsChargedAsQuoted) {
  auto payment = openPayment(application("1234.56"));
  // The amount is shown with its cents, neither rounded nor cut.
  EXPECT_EQ(payment->bannerAmountLabel()->text(), "1234.56元");
  readyToPay(*payment, 1);
  // The amount travels as text in all three requests, for the accounts, the code and the payment,
  // and each must carry the same 1234.56.
  EXPECT_EQ(receivedBodies("5081").back().value("prem", ""), "1234.56");
  EXPECT_EQ(receivedBodies("5085").back()["products"][0]["periodPrem"], "1234.56");
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  EXPECT_EQ(receivedBodies("5086").back().value("prem", ""), "1234.56");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{}) << "the server takes the quoted amount";
  auto page = resultPage();
  ASSERT_TRUE(page) << driver.dump();
  EXPECT_EQ(page->titleL()->text(), "交易成功");
  EXPECT_EQ(page->moneyL()->text(), "1234.56元");
}

TEST_F(FirstPremium, NetworkFailuresAndARefusalWithoutBody) {
  // The connection is dropped once, so the retry within the helper below gets through and lists
  // the accounts.
  sim().setFault({{"serviceCode", "5081"}, {"fault", "drop"}, {"times", 1}});
  auto payment = openPayment();
  ASSERT_NO_FATAL_FAILURE(
      expectSaysWhyAndAsksAgain(*payment, "网络异常", std::vector<std::string>{"网络异常"}));
  EXPECT_FALSE(payment->bankSArr().empty()) << "the retry lists the accounts";
  stack()->popViewControllerAnimated(false);

  payment = openPayment();
  ASSERT_TRUE(tapRow(*payment, 0, 1));
  sim().setFault({{"serviceCode", "5085"}, {"fault", "drop"}, {"times", 1}});
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  // Unlike a refusal by the server, a lost connection leaves it open whether a code was sent, so
  // the button stays locked.
  EXPECT_FALSE(payment->downButton()->isEnabled()) << "the count-down goes on";
  EXPECT_FALSE(payment->policyId());

  // A refusal that comes as the server's text only is shown as such.
  payment->downButton()->recoveryState();
  // The button was reset by hand just before, which spares the test the 180 seconds of the
  // count-down.
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  ASSERT_TRUE(payment->policyId());
  ASSERT_TRUE(typeField(payment->verificationField(), latestCode()));
  ASSERT_TRUE(driver.tap(payment->checkBut()));
  // The "nobody" fault answers with a message but without a body, so there is no return code to go
  // by. The text is shown as it is and the payment screen stays.
  sim().setFault(
      {{"serviceCode", "5086"}, {"fault", "nobody"}, {"message", "银行系统维护中"}, {"times", 1}});
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"银行系统维护中"});
  dismissAlerts();
  EXPECT_EQ(topOfStack(), payment);
}

}  // namespace
}  // namespace premiumtest
