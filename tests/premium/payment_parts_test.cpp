// The payment's parts that need no server: the checks before paying, the
// amount of the banner and of "prem", the account row, the count-down and
// the authorisation text.
#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_layout.h"
#include "premium/authorization_view_controller.h"
#include "premium/bank_info_cell.h"
#include "premium/bank_model.h"
#include "premium/confirm_payment_controller.h"
#include "premium/count_down_button.h"

namespace {

using nlohmann::json;

// checkPay returns the message of the first check that fails, in the order consent, code, account,
// and an empty string when payment may go on. The first case lacks all three and still gets the
// consent message.
TEST(PaymentChecks, CheckPayStopsAtTheFirstMissingStep) {
  struct Case {
    bool consented;
    const char* code;
    size_t accounts;
    bool chosen;
    const char* message;
  };
  // With consent and code in place and nothing chosen, the number of accounts picks the message: 2
  // asks the user to choose one, 0 to set one up.
  const Case cases[] = {
      {false, "", 0, false, "请仔细阅读并同意授权意见书"},
      {true, "", 2, true, "请输入验证码"},
      {true, "123456", 2, false, "请选择银行账户"},
      {true, "123456", 0, false, "请设置银行账户"},
      {true, "123456", 2, true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConfirmPaymentController::checkPay(c.consented, c.code, c.accounts, c.chosen),
              c.message)
        << c.code << " " << c.accounts;
}

// The amount charged is the quoted one to the cent: never rounded to whole
// yuan on the way.
TEST(PaymentChecks, PremAndBannerAddTheAmountsAsQuoted) {
  // Wraps one product in the application shape premOf reads: a "products" array beside a holder,
  // which may stay empty for these sums.
  auto application = [](json product) {
    return json{{"holder", json::object()}, {"products", json::array({product})}};
  };
  struct Case {
    json product;
    const char* prem;
  };
  // premOf adds periodPrem and initialAddPrem and prints the sum without trailing zeros, so
  // 1234.56 + 0.44 gives "1235". 0.1 + 0.2 must not show binary floating-point noise, and
  // 100000099.99 needs eleven significant digits, more than default stream formatting keeps. An
  // empty addition counts as nothing, and text that is no number gives "0".
  const Case cases[] = {
      {{{"periodPrem", "12000"}, {"initialAddPrem", "0"}}, "12000"},
      {{{"periodPrem", "12000"}, {"initialAddPrem", ""}}, "12000"},
      {{{"periodPrem", "3000.6"}, {"initialAddPrem", "2000"}}, "5000.6"},
      {{{"periodPrem", "1234.56"}, {"initialAddPrem", "0"}}, "1234.56"},
      {{{"periodPrem", "1234.56"}, {"initialAddPrem", "0.44"}}, "1235"},
      {{{"periodPrem", "0.1"}, {"initialAddPrem", "0.2"}}, "0.3"},
      {{{"periodPrem", "99999999.99"}, {"initialAddPrem", "100"}}, "100000099.99"},
      {{{"periodPrem", "abc"}}, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConfirmPaymentController::premOf(application(c.product)), c.prem) << c.product;
  EXPECT_EQ(ConfirmPaymentController::premOf(json::object()), "0") << "no product";
  // With true the banner shows the sum, 12000.5 + 1000 = 13000.5; with false it shows the "amount"
  // text untouched, so the trailing zero of 250000.50 survives.
  const auto sold =
      application({{"periodPrem", "12000.5"}, {"initialAddPrem", "1000"}, {"amount", "250000.50"}});
  EXPECT_EQ(ConfirmPaymentController::bannerAmount(sold, true), "13000.5元");
  EXPECT_EQ(ConfirmPaymentController::bannerAmount(sold, false), "250000.50元")
      << "the amount as it is";
}

// The single limit a card's limit text states, which the premium is held
// against before any code is sent: in 万元 or 元, with a fraction; a text
// that states no single limit (a daily one only, no figure, no unit) none.
TEST(PaymentChecks, TheSingleLimitIsReadFromTheCardsLimitText) {
  // The third case puts the daily limit first, so taking the first figure in the text would
  // wrongly give 20万元. "5万" without 元 does not count as a stated limit.
  const struct {
    const char* desc;
    const char* stated;  // nullptr: none
    double yuan;
  } cases[] = {
      {"单笔限额5万元,单日限额20万元", "5万元", 50000},
      {"单笔限额2.5万元", "2.5万元", 25000},
      {"单日限额20万元,单笔限额5000元", "5000元", 5000},
      {"单日限额20万元", nullptr, 0},
      {"单笔限额万元", nullptr, 0},
      {"单笔限额5万", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desc);
    BankModel bank;
    bank.bank_LimitedDesc = c.desc;
    const auto limit = bank.singleLimit();
    ASSERT_EQ(limit.has_value(), c.stated != nullptr);
    // Cases without a limit end here: the checks below dereference limit and compare with
    // c.stated, which is null for them.
    if (!limit) continue;
    EXPECT_EQ(limit->stated, c.stated);
    // 万 multiplies by 10,000, so 2.5万元 becomes 25000, while a plain 5000元 stays 5000.
    EXPECT_DOUBLE_EQ(limit->yuan, c.yuan);
  }
  EXPECT_FALSE(BankModel().singleLimit()) << "no limit text";
  // The message takes the limit as the card's text words it, not the converted yuan figure.
  EXPECT_EQ(ConfirmPaymentController::overLimitText("100000", "5万元"),
            "保费100000元超出该卡单笔限额5万元,请更换银行卡或转为批次");
}

TEST(PaymentChecks, AnAccountMissingGoesOutAsEmptyTexts) {
  // A null account still yields all four keys, each with an empty string, so the keys sent do not
  // depend on whether an account exists.
  EXPECT_EQ(BankModel::accountMembers(nullptr),
            (json{{"bankCode", ""}, {"bankArea", ""}, {"accountType", ""}, {"bankAccount", ""}}));
  // The item has an appBankCode, yet bankCode comes out empty: the one code does not stand in for
  // the other. bankArea is filled from areaCode.
  auto bank = BankModel::fromBankItem({{"bankAccount", "6222020200112233445"},
                                       {"appBankCode", "01"},
                                       {"areaCode", "110000"},
                                       {"accountType", "1"}});
  EXPECT_EQ(BankModel::accountMembers(bank.get()), (json{{"bankCode", ""},
                                                         {"bankArea", "110000"},
                                                         {"accountType", "1"},
                                                         {"bankAccount", "6222020200112233445"}}))
      << "a record without a core code still sends the rest";
  // The area name is then a single space, not an empty string, so a plain emptiness check would
  // not notice that it is missing.
  EXPECT_EQ(bank->bank_AreaName, " ") << "neither province nor city";
  EXPECT_FALSE(bank->canEdit);
}

class BankRow : public platform::ui::UiTest {};

TEST_F(BankRow, MasksTheNumberAndShowsOnlyARealLimit) {
  struct Mask {
    const char* account;
    const char* shown;
  };
  // The mask is the same twelve asterisks whatever the length, followed by the last four
  // characters. It needs more than four characters: "12345" is masked, "1234" gives an empty text.
  const Mask masks[] = {{"6222020200112233", "**** **** **** 2233"},
                        {"12-3456789012345", "**** **** **** 2345"},
                        {"12345", "**** **** **** 2345"},
                        {"1234", ""},
                        {"", ""}};
  for (const auto& m : masks) EXPECT_EQ(BankInfoCell::maskedAccount(m.account), m.shown);

  auto cell = BankInfoCell::make("row");
  const double W = platform::ui::Screen::main().bounds().width();
  auto bank = std::make_shared<BankModel>();
  bank->bank_CoreBankCode = "1002";
  bank->bank_Name = "中国工商银行";
  bank->bank_Account = "6222020200112233";
  bank->bank_LimitedDesc = "单笔限额5万元,单日限额20万元,超出部分请分次转账或改用其他银行卡支付";
  cell->fillInfoWith(bank);
  const auto& limit = cell->bank_LimitedLabel();
  EXPECT_FALSE(limit->isHidden());
  EXPECT_EQ(limit->text(), "限额:" + *bank->bank_LimitedDesc);
  // The height is measured from the label's own text, prefix included, at the width the label
  // gets, so the expected frame follows the font and the screen width.
  const double twoLines =
      platform::ui::measureText(limit->text(), platform::ui::Font::systemFont(15), W - 95).height;
  EXPECT_EQ(limit->frame(), platform::ui::Rect(70, 29.5, W - 95, twoLines));
  // The account number sits 3 points below the limit text and moves down as that text wraps.
  EXPECT_EQ(cell->bank_AccountLabel()->frame().y(), 29.5 + twoLines + 3);
  EXPECT_TRUE(cell->bank_Logo()->image());

  // The same row reused for an account without a limit and an unknown bank.
  for (const std::optional<std::string>& none :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(" ")}) {
    auto plain = std::make_shared<BankModel>();
    plain->bank_CoreBankCode = "9999";
    // No value, an empty text and a single space all count as no limit.
    plain->bank_LimitedDesc = none;
    plain->bank_Account = "1234";
    // This is the cell that has just shown a limit and a logo, so fillInfoWith must clear what the
    // previous account left and not merely set what the new one has.
    cell->fillInfoWith(plain);
    EXPECT_TRUE(limit->isHidden());
    EXPECT_FALSE(cell->bank_Logo()->image());
    EXPECT_EQ(cell->bank_AccountLabel()->text(), "");
  }
  auto bare = std::make_shared<BankModel>();
  cell->fillInfoWith(bare);
  EXPECT_EQ(limit->frame().height(), 0);
  // With the limit's height at 0 the same layout gives 29.5 + 0 + 3 = 32.5.
  EXPECT_EQ(cell->bank_AccountLabel()->frame().y(), 32.5);
  EXPECT_EQ(cell->bank_SelectBut()->center().y, 29.5);
}

class CountDown : public platform::ui::UiTest {};

// One tick a second takes one off: after 1 second 179 shows, after 178 seconds 2. The next tick
// enables the button and changes its title instead of showing 1.
TEST_F(CountDown, CountsFrom180To2AndIsPressableOnThe179thTick) {
  auto button = std::make_shared<CountDownButton>(platform::ui::Rect(0, 0, 100, 30));
  button->setTitle(std::string("获取验证码"));
  // Reads the title stored for the disabled state, which stays readable once the button is enabled
  // and currentTitle() returns another text.
  auto disabledTitle = [&] {
    return button->titleForState(platform::ui::kControlStateDisabled).value_or("");
  };
  button->startToCountDown();
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(disabledTitle(), "倒计时 180");
  platform::RunLoop::main().runFor(1);
  EXPECT_EQ(disabledTitle(), "倒计时 179");
  platform::RunLoop::main().runFor(177);
  EXPECT_EQ(disabledTitle(), "倒计时 2");
  EXPECT_FALSE(button->isEnabled());
  platform::RunLoop::main().runFor(1);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), "再次获取");
  EXPECT_FALSE(button->isCounting());
  platform::RunLoop::main().runFor(5);
  EXPECT_EQ(disabledTitle(), "倒计时 2") << "1 and 0 never show";

  // Pressed again it starts from 180; recoveryState ends it at once.
  button->startToCountDown();
  EXPECT_EQ(disabledTitle(), "倒计时 180");
  platform::RunLoop::main().runFor(30);
  button->recoveryState();
  EXPECT_TRUE(button->isEnabled());
  // Recovery brings back the title set before the first count, although the finished first run had
  // replaced it with 再次获取.
  EXPECT_EQ(button->currentTitle(), "获取验证码");
  // 30 of the 180 seconds have passed, so 200 more outlast the remaining 150: a timer still
  // running would reach its end here and change the title.
  platform::RunLoop::main().runFor(200);
  EXPECT_TRUE(button->isEnabled()) << "no tick after the recovery";
  EXPECT_EQ(button->currentTitle(), "获取验证码");
  // stop() sets the retry title even when no count is running, whereas recoveryState() restores
  // the first one.
  button->stop();
  EXPECT_EQ(button->currentTitle(), "再次获取");
}

class Authorization : public platform::ui::UiTest {};

TEST_F(Authorization, FiveClausesGrowTheLabelAndAreNeverCut) {
  auto screen = std::make_shared<authorizationViewController>();
  screen->view();
  EXPECT_EQ(screen->title(), "转账授权书");
  const auto& label = screen->textLabel();
  const std::string text = label->text();
  for (const char* clause :
       {"1、", "2、", "3、", "4、", "5、", "苇澜人寿保险股份有限公司", "≥10元"})
    EXPECT_NE(text.find(clause), std::string::npos) << clause;
  const double W = platform::ui::Screen::main().bounds().width();
  // The lines are laid out at the screen width less 20, the same bound each line's measured width
  // is held to below.
  const auto lines = label->linesFor(W - 20);
  EXPECT_GT(lines.size(), 5u) << "the clauses wrap";
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LE(platform::ui::measureText(line, label->font(), 0, 1).width, W - 20) << line;
    joined += line;
  }
  std::string flat = text;
  // The laid-out lines are expected without their line breaks, so these are removed from the text
  // as well; equality then shows that no character was lost, added or moved by wrapping.
  std::erase(flat, '\n');
  EXPECT_EQ(joined, flat) << "nothing is cut";
  const double lineHeight = platform::ui::measureText("国", label->font(), 0, 1).height;
  const double n = static_cast<double>(lines.size());
  // n lines have n - 1 gaps of 5 between them, plus 10 points over: eight lines make eight line
  // heights + 35 + 10.
  EXPECT_EQ(label->frame().height(), n * lineHeight + (n - 1) * 5 + 10);
}

}  // namespace
