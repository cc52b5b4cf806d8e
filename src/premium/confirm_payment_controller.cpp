/*
 * Shows the accounts a premium can be collected from and takes the payment: consent, an SMS code,
 * then the transfer. viewDidLoad lays out the page and asks for the accounts; the table draws
 * bankSArr_, with currentSelectedPath_ holding the chosen row. Asking for a code sends the
 * application with that account and brings back the policyId_ that paying needs, so the code
 * request has to come first. A payment whose answer is lost is sent again to learn its outcome,
 * which is then shown as an alert or a result page. An application over the card's limit can go to
 * batch collection instead.
 */
#include "premium/confirm_payment_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/alerts.h"
#include "kit/app_host.h"
#include "kit/color_process.h"
#include "kit/keyboard_room.h"
#include "kit/weak_action.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/window.h"
#include "premium/amount_text.h"
#include "premium/authorization_view_controller.h"
#include "premium/payment_confirmation.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/records/value_conversion.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

constexpr double kCodeInset = 8;  // the SMS code's room from its box's border

// Each kind of row has its own reuse identifier, because a recycled cell still carries the tagged
// subviews of its kind; with a shared one, a holder row could come back holding the add row's
// labels.
constexpr const char* kHolderRow = "yreiqy";
constexpr const char* kAccountRow = "yywtwyuwewweyw";
constexpr const char* kAddRow = "hrhreherhehr";
// Used in three places that must agree: the panel's own frame, the height of the list that ends at
// the panel's top, and the list's shortened height in liftPanel.
constexpr double kPanelHeight = 120;
// A payment whose answer was lost is asked after as a repayment's is.
constexpr int kPayConfirmations = payment_confirmation::kTimes;
constexpr double kPayConfirmationDelay = payment_confirmation::kDelay;
constexpr const char* kConfirmingPaymentText = payment_confirmation::kConfirmingText;
constexpr const char* kPayOutcomeUnknownText = payment_confirmation::kOutcomeUnknownText;

// The static empty object gives callers something to refer to when the application has no
// products, so they can read members from the result without checking first.
const nlohmann::json& firstProduct(const nlohmann::json& application) {
  static const nlohmann::json none = nlohmann::json::object();
  const auto& products = service::member(application, "products");
  return products.is_array() && !products.empty() ? products[0] : none;
}

std::string text(const nlohmann::json& object, const char* name) {
  return service::textValue(service::member(object, name));
}

// "ContentBackGround.png" is used stretched, for a row that forms a box by itself; the top, middle
// and bottom pictures are used as they are, for rows that join into one box.
platform::ui::ViewPtr rowBackground(const char* picture, bool stretched) {
  auto image = platform::ui::Image::named(picture);
  if (image && stretched) image = image->stretchable(50, 20);
  return std::make_shared<platform::ui::ImageView>(image);
}

std::shared_ptr<platform::ui::Label> rowLabel(const Rect& frame, const std::string& text,
                                              platform::ui::TextAlignment alignment) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setFont(platform::ui::Font::systemFont(16));
  label->setTextColor(Color_Process::colorWithHexString("#777d6f"));
  label->setBackgroundColor(platform::ui::Color::clearColor());
  label->setTextAlignment(alignment);
  label->setText(text);
  return label;
}

}  // namespace

// ---- What the screen computes

std::string ConfirmPaymentController::premOf(const nlohmann::json& application) {
  const auto& product = firstProduct(application);
  // To the cent (and beyond) as quoted: never rounded to whole yuan.
  return premium::sumOfAmounts(text(product, "periodPrem"), text(product, "initialAddPrem"));
}

std::string ConfirmPaymentController::bannerAmount(const nlohmann::json& application,
                                                   bool isBaoFei) {
  if (isBaoFei) return premOf(application) + "元";
  return text(firstProduct(application), "amount") + "元";
}

// The first unmet condition decides the message, and an empty result means the payment may go on.
// The last two differ only in whether there are accounts to choose from or one has to be added
// first.
std::string ConfirmPaymentController::checkPay(bool consented, const std::string& code,
                                               size_t accounts, bool chosen) {
  if (!consented) return "请仔细阅读并同意授权意见书";
  if (code.empty()) return "请输入验证码";
  if (accounts > 0 && !chosen) return "请选择银行账户";
  if (accounts == 0 && !chosen) return "请设置银行账户";
  return "";
}

// Row 0 of the list is the holder's name, so the account at index i stands in row i + 1: row 3
// means bankSArr_[2]. No selection, the holder row and a row past the end all give null.
std::shared_ptr<BankModel> ConfirmPaymentController::chosenAccount() const {
  if (!currentSelectedPath_ || currentSelectedPath_->row < 1) return nullptr;
  const auto index = static_cast<size_t>(currentSelectedPath_->row - 1);
  return index < bankSArr_.size() ? bankSArr_[index] : nullptr;
}

// ---- Loading

bool ConfirmPaymentController::holdsUnsentWork() const {
  // The field exists only after viewDidLoad, hence the null check; a code in it, typed or filled
  // in by codeArrived, counts as unsent work.
  return verificationField_ && !verificationField_->text().empty();
}

// The order matters: buildBanner inserts the list below bottomImgView_, which buildBottomPanel
// creates, and requestAccounts comes last because its answer reloads that list.
void ConfirmPaymentController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  bankSArr_.clear();
  auto& data = DataBaseSharedInstance::sharedInstance();
  // Both tables are only passed on to the account form. When the database has none, the members
  // keep what they held.
  if (auto types = data.getAllAccountTypeModels()) dataBank_TypeSArr_ = *types;
  if (auto banks = data.getAllBankAccountModels()) dataBank_CodeArr_ = *banks;
  buildBottomPanel();
  buildBanner();
  requestAccounts();
}

void ConfirmPaymentController::buildBanner() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();
  const double H = screen.height();
  banner_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W, 50));
  banner_->setBackgroundColor(Color_Process::colorWithHexString("FFF5E4"));
  view()->addSubview(banner_);
  bannerLabel_ = std::make_shared<platform::ui::Label>(Rect(20, 10, 40, 30));
  bannerLabel_->setFont(platform::ui::Font::systemFont(15));
  bannerLabel_->setTextColor(Color_Process::colorWithHexString("d46d19"));
  bannerLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  bannerLabel_->setText(isBaoFei_ ? "保费" : "保额");
  banner_->addSubview(bannerLabel_);
  const std::string amount = bannerAmount(totalDic_, isBaoFei_);
  // The amount is laid out from the right edge and the coin is placed from its width. With W = 320
  // and a width of 60, the label starts at 320 - 20 - 60 = 240 and the coin at 240 - 5 - 8 = 227.
  const double width =
      platform::ui::measureText(amount, platform::ui::Font::systemFont(18), W, 1).width + 1;
  bannerAmountLabel_ = std::make_shared<platform::ui::Label>(Rect(W - 20 - width, 10, width, 30));
  bannerAmountLabel_->setFont(platform::ui::Font::named("Helvetica-Bold", 18));
  bannerAmountLabel_->setTextColor(Color_Process::colorWithHexString("d46d19"));
  bannerAmountLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  bannerAmountLabel_->setText(amount);
  bannerAmountLabel_->setOutletName("bannerAmount");
  banner_->addSubview(bannerAmountLabel_);
  auto coin = std::make_shared<platform::ui::ImageView>(Rect(W - 20 - width - 5 - 8, 20, 8, 10));
  coin->setImage(platform::ui::Image::named("homePage_moneyOrange.png"));
  banner_->addSubview(coin);

  // The list fills the space between the banner and the panel. On a screen 568 high it is 568 - 64
  // - 120 - 60 = 324 high from y = 60, so it ends at 384, exactly where the panel begins.
  bankListT_ = std::make_shared<platform::ui::TableView>(
      Rect(10, 60, W - 20, H - 64 - kPanelHeight - 60), platform::ui::TableViewStyle::Plain);
  auto self = sharedAs<ConfirmPaymentController>();
  bankListT_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  bankListT_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  bankListT_->setBackgroundColor(platform::ui::Color::clearColor());
  bankListT_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  bankListT_->setShowsVerticalScrollIndicator(false);
  // Placed under the panel, so that the panel stays in front wherever the two overlap, as they can
  // while it is being lifted.
  view()->insertSubviewBelow(bankListT_, bottomImgView_);
}

// bottomImgView_ holds the consent line, the code field and the code button. The pay button lies
// over the panel but is a child of the page itself, so whatever moves the panel has to move
// bottomBut_ as well.
void ConfirmPaymentController::buildBottomPanel() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();
  const double H = screen.height();
  auto self = sharedAs<ConfirmPaymentController>();
  bottomImgView_ =
      std::make_shared<platform::ui::ImageView>(Rect(0, H - 64 - kPanelHeight, W, kPanelHeight));
  bottomImgView_->setImage(platform::ui::Image::named("Newbutton_BackGroundView.png"));
  bottomImgView_->setUserInteractionEnabled(true);
  view()->addSubview(bottomImgView_);

  checkBut_ = std::make_shared<platform::ui::Button>(Rect(20, 8, 20, 20));
  checkBut_->setImage(platform::ui::Image::named("homePage_wuduigou.png"));
  checkBut_->setImage(platform::ui::Image::named("homePage_duigou.png"),
                      platform::ui::kControlStateSelected);
  checkBut_->setOutletName("checkBut");
  checkBut_->addTarget(self, &ConfirmPaymentController::checkButState,
                       platform::ui::kControlEventTouchUpInside);
  bottomImgView_->addSubview(checkBut_);
  consentLabel_ = std::make_shared<RunLabel>(Rect(45, 8, 250, 20));
  consentLabel_->setFont(platform::ui::Font::systemFont(13));
  consentLabel_->setTextColor(Color_Process::colorWithHexString("222a1d"));
  consentLabel_->setRuns(
      {{"本人已仔细阅读并同意"}, {"《转账授权书》", Color_Process::colorWithHexString("6d9629")}});
  consentLabel_->setUserInteractionEnabled(true);
  consentLabel_->setOutletName("consentText");
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(weakGestureAction(self, &ConfirmPaymentController::authorizationController));
  consentLabel_->addGestureRecognizer(tap);
  bottomImgView_->addSubview(consentLabel_);

  verificationField_ = std::make_shared<platform::ui::TextField>(Rect(20, 33, W - 160, 30));
  verificationField_->setBackground(platform::ui::Image::named("ContentBackGround.png"));
  verificationField_->setBackgroundColor(platform::ui::Color::clearColor());
  verificationField_->setPlaceholder("请输入验证码");
  // The code starts clear of the box's left border.
  auto inset = std::make_shared<platform::ui::View>(Rect(0, 0, kCodeInset, 30));
  inset->setUserInteractionEnabled(false);  // a tap there is the field's
  verificationField_->setLeftView(inset);
  verificationField_->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  verificationField_->setFont(platform::ui::Font::systemFont(14));
  verificationField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  verificationField_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  // Being the field's delegate is what lets the screen lift the panel when editing begins and
  // lower it when editing ends.
  verificationField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  verificationField_->setOutletName("verificationField");
  bottomImgView_->addSubview(verificationField_);
  downButton_ = std::make_shared<CountDownButton>(Rect(W - 20 - 100, 33, 100, 30));
  downButton_->setTitle(std::string("获取验证码"));
  downButton_->setTitleColor(platform::ui::Color::rgb(212, 109, 25));
  downButton_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
  downButton_->setOutletName("downButton");
  downButton_->addTarget(self, &ConfirmPaymentController::beginToCountDown,
                         platform::ui::kControlEventTouchUpInside);
  bottomImgView_->addSubview(downButton_);

  const double width = W - 40;
  // The height follows the width: on a screen 320 wide the button is 280 by about 33.6. Its lower
  // edge stays 5 above the panel's, whatever its height.
  const double height = static_cast<double>(0.12f * static_cast<float>(width));
  bottomBut_ = std::make_shared<platform::ui::Button>(Rect(20, H - 64 - 5 - height, width, height));
  if (auto picture = platform::ui::Image::named("log_out_btn.png"))
    bottomBut_->setBackgroundImage(picture->stretchable(10, 10));
  bottomBut_->setTitle(std::string("确认支付"));
  bottomBut_->setTitleColor(platform::ui::Color::whiteColor());
  bottomBut_->titleLabel()->setFont(platform::ui::Font::systemFont(17));
  bottomBut_->setOutletName("bottomBut");
  bottomBut_->addTarget(self, &ConfirmPaymentController::buttonAction,
                        platform::ui::kControlEventTouchUpInside);
  view()->addSubview(bottomBut_);
}

// ---- The holder's accounts ("5081")

void ConfirmPaymentController::requestAccounts() {
  // The holder's "mobile" travels here as "mobileTel", and "prem" is the product's "periodPrem"
  // alone, without the added premium that premOf includes.
  const auto& holder = service::member(totalDic_, "holder");
  nlohmann::json body = {{"realName", service::member(holder, "realName")},
                         {"certiCode", service::member(holder, "certiCode")},
                         {"mobileTel", service::member(holder, "mobile")},
                         {"prem", service::member(firstProduct(totalDic_), "periodPrem")}};
  // The accounts make the screen: a refusal or a failure says why (an alert,
  // then the failure state over the screen), and "点击重试" asks again.
  requests_.send(
      service::codes::kHolderBankAccounts, std::move(body),
      {.overlayText = "获取中,请稍候", .fallbackText = "信息获取失败", .definesScreen = true},
      {.success = [this](const nlohmann::json& answer) { accountsArrived(answer); },
       .refusal = [this](const nlohmann::json& answer) { accountsRefused(answer); }});
}

// Accounts are appended, so rows already listed keep their index and a selection, which is stored
// as a row, still points at the same account. An answer without an array of items adds none but
// still sets the holder's name.
void ConfirmPaymentController::accountsArrived(const nlohmann::json& answer) {
  const auto& items = service::member(answer, "bankItem");
  if (items.is_array())
    for (const auto& item : items) {
      auto bank = BankModel::fromBankItem(item);
      // The number is registered as a secret before its record joins the list.
      // newAccountDidComplete does the same for a number entered on the device, and codeArrived
      // for a code the server sends back.
      if (bank->bank_Account) platform::registerSecret(*bank->bank_Account);
      bankSArr_.push_back(std::move(bank));
    }
  accountName_ = text(answer, "accountName");
  // Redrawn also without accounts, so the holder row shows the name.
  bankListT_->reloadData();
}

void ConfirmPaymentController::accountsRefused(const nlohmann::json& message) {
  kit::showAlertOr(service::textValue(message), "信息获取失败");
}

// ---- The account list

double ConfirmPaymentController::shortRowHeight() const {
  // With W = 320 this is 300 * 0.22 - 15 = 51. The table uses it as the height of the holder and
  // add rows, and cellForRowAtIndexPath centres their contents with it, so both have to take it
  // from here.
  const double W = platform::ui::Screen::main().bounds().width();
  return (W - 20) * 0.22 - 15;
}

// Section 0 is the holder row followed by the accounts, section 1 the single row that adds an
// account.
int ConfirmPaymentController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return 2;
}

// The extra row is the holder's: three accounts make four rows, and an empty list still shows one.
int ConfirmPaymentController::numberOfRowsInSection(platform::ui::TableView&, int section) {
  return section == 0 ? static_cast<int>(bankSArr_.size()) + 1 : 1;
}

std::optional<double> ConfirmPaymentController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  if (path.section != 0 || path.row == 0) return shortRowHeight();
  const auto index = static_cast<size_t>(path.row - 1);
  // A path past the end of the list gets the short height instead of an index out of range.
  if (index >= bankSArr_.size()) return shortRowHeight();
  const double W = platform::ui::Screen::main().bounds().width();
  const std::string limit = bankSArr_[index]->bank_LimitedDesc.value_or("");
  // The limit is measured as wrapped text and 60 is added for the rest of the row: a limit 36 high
  // gives 96, and a record without one starts from 60.
  const double height =
      limit.empty()
          ? 0
          : platform::ui::measureText(limit, platform::ui::Font::systemFont(15), W - 60).height;
  // At least as high as the row's own lines (its limit wraps narrower).
  return std::max(height + 60, BankInfoCell::contentHeight(*bankSArr_[index]) + 5);
}

// The 10 points under section 0 set the add row apart from the box of accounts;
// viewForFooterInSection keeps that gap clear so the page shows through.
std::optional<double> ConfirmPaymentController::heightForFooterInSection(platform::ui::TableView&,
                                                                         int section) {
  return section == 0 ? 10 : 0;
}

platform::ui::ViewPtr ConfirmPaymentController::viewForFooterInSection(platform::ui::TableView&,
                                                                       int) {
  auto footer = std::make_shared<platform::ui::View>();
  footer->setBackgroundColor(platform::ui::Color::clearColor());
  return footer;
}

// A recycled cell returns with the subviews it was given before, and only a new one is styled
// here. Callers therefore look for a tagged subview before they add theirs; otherwise each reuse
// would stack another set.
platform::ui::TableViewCellPtr ConfirmPaymentController::plainRow(platform::ui::TableView& table,
                                                                  const char* identifier) {
  auto cell = table.dequeueReusableCell(identifier);
  if (!cell) {
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         identifier);
    cell->setBackgroundColor(platform::ui::Color::clearColor());
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

platform::ui::TableViewCellPtr ConfirmPaymentController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  const double W = platform::ui::Screen::main().bounds().width();
  const double shortHeight = shortRowHeight();
  const double middle = (shortHeight - 35) / 2;
  if (path.section == 1) {
    auto cell = plainRow(table, kAddRow);
    // Tag 33 is the sign that this cell was already filled; the plus and the arrow are added in
    // the same step and need no tags of their own.
    if (!cell->viewWithTag(33)) {
      auto plus =
          std::make_shared<platform::ui::ImageView>(Rect(10, (shortHeight - 17) / 2, 17, 17));
      plus->setImage(platform::ui::Image::named("+.png"));
      cell->addSubview(plus);
      auto add =
          rowLabel(Rect(37, middle, 100, 35), "增加银行卡", platform::ui::TextAlignment::Left);
      add->setTag(33);
      add->setOutletName("addAccountRow");
      cell->addSubview(add);
      auto arrow =
          std::make_shared<platform::ui::ImageView>(Rect(W - 50, (shortHeight - 15) / 2, 9, 15));
      arrow->setImage(platform::ui::Image::named("homePage_rightArrow.png"));
      cell->addSubview(arrow);
    }
    cell->setBackgroundView(rowBackground("ContentBackGround.png", true));
    return cell;
  }
  if (path.row == 0) {
    auto cell = plainRow(table, kHolderRow);
    // The caption under tag 11 stands for both labels, since they are created together. The name's
    // text is set outside that step, because accountName_ arrives with the accounts, after the row
    // may first have been drawn.
    auto caption = std::dynamic_pointer_cast<platform::ui::Label>(cell->viewWithTag(11));
    if (!caption) {
      caption = rowLabel(Rect(10, middle, 100, 35), "账户名", platform::ui::TextAlignment::Left);
      caption->setTag(11);
      cell->addSubview(caption);
      auto name =
          rowLabel(Rect(W - 20 - 110, middle, 100, 35), "", platform::ui::TextAlignment::Right);
      name->setTag(22);
      name->setOutletName("accountNameLabel");
      cell->addSubview(name);
    }
    if (auto name = std::dynamic_pointer_cast<platform::ui::Label>(cell->viewWithTag(22)))
      name->setText(accountName_);
    // Without accounts the holder row is a closed box of its own; with them it becomes the top of
    // a box that the account rows continue.
    cell->setBackgroundView(bankSArr_.empty() ? rowBackground("ContentBackGround.png", true)
                                              : rowBackground("ContentTop.png", false));
    return cell;
  }
  // The cast gives null for an empty queue as well as for a cell of another type, and either way a
  // new cell is made.
  auto cell = std::dynamic_pointer_cast<BankInfoCell>(table.dequeueReusableCell(kAccountRow));
  if (!cell) cell = BankInfoCell::make(kAccountRow);
  const auto index = static_cast<size_t>(path.row - 1);
  if (index < bankSArr_.size()) cell->fillInfoWith(bankSArr_[index]);
  // The tag is how selectedButPressed finds the row again. It is set on every pass because a
  // recycled cell still has the tag of the row it served before.
  cell->bank_SelectBut()->setTag(path.row);
  // The mark is derived from currentSelectedPath_ at each drawing and overrides whatever state the
  // button was left in, so after a reload no row but the chosen one is marked.
  cell->bank_SelectBut()->setSelected(currentSelectedPath_ &&
                                      currentSelectedPath_->section == path.section &&
                                      currentSelectedPath_->row == path.row);
  cell->setDelegate(std::weak_ptr<BankInfoCellDelegate>(sharedAs<ConfirmPaymentController>()));
  // The last account closes the box: with three accounts, rows 1 and 2 get the middle picture and
  // row 3 the bottom one.
  cell->setBackgroundView(index + 1 == bankSArr_.size()
                              ? rowBackground("ContentOff.png", false)
                              : rowBackground("ContentMiddle.png", false));
  return cell;
}

// A null record opens the form for a new account, any other record opens it for editing that one.
// The result comes back through newAccountDidComplete, so this screen is set as the form's
// delegate before the push.
void ConfirmPaymentController::openAccountForm(const std::shared_ptr<BankModel>& editing) {
  auto form = std::make_shared<addAccountInfoController>();
  form->setAccountName(accountName_);
  form->setDataBank_TypeSArr(dataBank_TypeSArr_);
  form->setDataBank_CodeArr(dataBank_CodeArr_);
  form->setDelegate(
      std::weak_ptr<addAccountInfoControllerDelegate>(sharedAs<ConfirmPaymentController>()));
  if (editing) {
    form->setNeedEdit(true);
    form->setNBankInfo(editing);
  }
  if (auto stack = navigationController()) stack->pushViewController(form, true);
}

// The first tap on an account chooses it. A second tap on the chosen one opens the form, but only
// for a record with canEdit set; accounts read from the server have it false and stay as they are.
void ConfirmPaymentController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                       const platform::ui::IndexPath& path) {
  if (path.section == 1) return openAccountForm(nullptr);
  if (path.row == 0) return;
  const bool chosen = currentSelectedPath_ && currentSelectedPath_->section == path.section &&
                      currentSelectedPath_->row == path.row;
  if (!chosen) {
    currentSelectedPath_ = path;
    table.reloadData();
    return;
  }
  if (auto account = chosenAccount(); account && account->canEdit) openAccountForm(account);
}

// The row is chosen whatever state the button flipped to, so tapping the button of the chosen row
// leaves it chosen: the reload sets the mark again.
void ConfirmPaymentController::selectedButPressed(platform::ui::Button& button) {
  currentSelectedPath_ = platform::ui::IndexPath{0, static_cast<int>(button.tag())};
  bankListT_->reloadData();
}

// A new account is appended and chosen at once; after the push the list's size is its row, since
// row 0 is the holder's: the third account sits in row 3. An edit changes neither the list nor the
// selection and only needs the redraw.
void ConfirmPaymentController::newAccountDidComplete(const std::shared_ptr<BankModel>& bank,
                                                     const std::string& name, bool isNewModel) {
  if (!bank) return;
  if (bank->bank_Account) platform::registerSecret(*bank->bank_Account);
  if (isNewModel) {
    // The name typed in the form is taken only while the holder's is still unknown, so it cannot
    // replace the one the server gave.
    if (accountName_.empty() && !name.empty()) accountName_ = name;
    bankSArr_.push_back(bank);
    currentSelectedPath_ = platform::ui::IndexPath{0, static_cast<int>(bankSArr_.size())};
  }
  bankListT_->reloadData();
}

// ---- Consent and the SMS code ("5085")

void ConfirmPaymentController::checkButState() {
  // The button's selected state is the consent itself: buttonAction reads it from here and no
  // separate flag is kept.
  checkBut_->setSelected(!checkBut_->isSelected());
}

void ConfirmPaymentController::authorizationController() {
  if (auto stack = navigationController())
    stack->pushViewController(std::make_shared<authorizationViewController>(), true);
}

void ConfirmPaymentController::beginToCountDown() {
  // A choice is demanded only when there are accounts to choose from. With an empty list the
  // request goes out with empty account members.
  if (!bankSArr_.empty() && !chosenAccount()) return kit::showAlert("请选择银行账户");
  // One code request at a time; getVerifgCode sets the flag and its ending handler clears it.
  if (codeRequesting_) return;
  // A card that cannot take the premium in one transfer is said before any
  // code goes out.
  const auto account = chosenAccount();
  const auto limit = account ? account->singleLimit() : std::nullopt;
  const std::string prem = premOf(totalDic_);
  // A premium of 60000 against a stated "5万元" (50000 yuan) stops here and brings up the choice,
  // while exactly 50000 passes. An account whose text states no limit is not held back.
  if (limit && std::strtod(prem.c_str(), nullptr) > limit->yuan)
    return offerBatchOrCard(overLimitText(prem, limit->stated));
  // The countdown starts only after the checks above, so a tap they turn away does not lock the
  // button; codeRefused stops it again when the server declines.
  downButton_->startToCountDown();
  getVerifgCode();
}

std::string ConfirmPaymentController::overLimitText(const std::string& prem,
                                                    const std::string& limit) {
  return "保费" + prem + "元超出该卡单笔限额" + limit + ",请更换银行卡或转为批次";
}

// The dialog may be answered after the screen is gone, so it holds only a weak reference. Choosing
// "更换银行卡" does nothing more than close it: the list is there to pick another card.
void ConfirmPaymentController::offerBatchOrCard(const std::string& message) {
  std::weak_ptr<ConfirmPaymentController> weak = sharedAs<ConfirmPaymentController>();
  kit::showConfirm(message,
                   [weak] {
                     if (auto self = weak.lock()) self->leaveToBatch();
                   },
                   {.confirm = "转为批次", .cancel = "更换银行卡"});
}

void ConfirmPaymentController::leaveToBatch() {
  // batchAfterCode_ is taken by whichever code answer comes next. Setting it while another request
  // is out would let that older answer use it up.
  if (codeRequesting_) return;
  // The server keeps an application over its card's limit as a failed
  // transfer and names it ("5085" refused with its policy id); that one is
  // then left to the batch collection ("5094").
  batchAfterCode_ = true;
  getVerifgCode();
}

// Needs the policy id that codeRefused has just stored. The false passed on tells the result page
// that this was a move to batch collection and not a repayment.
void ConfirmPaymentController::switchToBatch() {
  requests_.send(service::codes::kSwitchToBatch, {{"policyId", policyId_.value_or("")}},
                 {.overlayText = "正在获取请稍候", .fallbackText = "转为批次失败!"},
                 [this](const nlohmann::json& answer) { onRepaySuccessWithDic(answer, false); });
}

// The account chosen now is written into the application before each send, so asking again after
// changing cards replaces the earlier one. totalDic_ keeps it afterwards.
void ConfirmPaymentController::getVerifgCode() {
  const auto account = chosenAccount();
  totalDic_["policy"] = BankModel::accountMembers(account.get());
  // Set before the send, so that a second tap during the request is turned away by
  // beginToCountDown and leaveToBatch.
  codeRequesting_ = true;
  requests_.send(service::codes::kPaymentCode, totalDic_, {.overlayText = "请求中,请稍候"},
                 {.success = [this](const nlohmann::json& answer) { codeArrived(answer); },
                  .refusal = [this](const nlohmann::json& answer) { codeRefused(answer); },
                  .ending = [this] { codeRequesting_ = false; }});
}

void ConfirmPaymentController::codeArrived(const nlohmann::json& answer) {
  // A code was granted after all, so the wish to switch is dropped; left standing, it would turn
  // some later refusal into a batch transfer nobody asked for then.
  batchAfterCode_ = false;
  // From here on buttonAction lets a payment through, and firstPhasePay sends this id with it.
  policyId_ = text(answer, "policyId");
  if (text(answer, "isIgnore") == "N") {
    auto host = kit::appHost();
    auto window = host ? host->window() : nullptr;
    // Without a window there is only no notice; the policy id is already stored and the code can
    // still be entered.
    if (!window) return;
    codeToast_ = TipView::make();
    codeToast_->showOnView(window, 200, "验证码已经发送到手机,请注意查看。", true);
    return;
  }
  // For any "isIgnore" other than "N" the code comes in the answer itself and goes straight into
  // the field, with nothing for the user to type.
  const std::string code = text(answer, "ignoreCode");
  platform::registerSecret(code);
  verificationField_->setText(code);
}

void ConfirmPaymentController::codeRefused(const nlohmann::json& message) {
  // The flag is read and cleared in one step, so it applies to this refusal alone, whichever
  // branch follows.
  const bool batch = std::exchange(batchAfterCode_, false);
  downButton_->recoveryState();
  // Over the card's limit: the server kept the application without a code.
  if (message.is_object() && text(message, "returnCode") == "201" &&
      !text(message, "policyId").empty()) {
    // With the flag set, the user has already chosen the batch and the switch follows at once.
    // Otherwise the choice is offered, and picking the batch there sends "5085" once more through
    // leaveToBatch, whose refusal then ends here with the flag set.
    policyId_ = text(message, "policyId");
    if (batch) return switchToBatch();
    return offerBatchOrCard(text(message, "message"));
  }
  // The refusal can be an object with a "message" or bare text, and both are turned into one
  // alert.
  kit::showAlertOr(message.is_object() ? text(message, "message") : service::textValue(message),
                   "获取失败");
}

bool ConfirmPaymentController::textFieldShouldBeginEditing(platform::ui::TextField&) {
  // The panel with the code field and "确认支付" under it rise until the
  // button stands above the keys; the page above stays where it is (rising
  // whole, it put the banner and the first account under the bar), and the
  // list of accounts shortens to end where the risen panel begins (its rows
  // scroll within it). No keys on the screen, nothing moves.
  const auto window = view()->window();
  if (!window) return true;
  // The button is measured where it stands now, so the current lift is added back to get its
  // resting place. Resting at 563 and lifted by 200, it measures 363, and 363 + 200 is 563 again;
  // without this, a second call while lifted would work out too small a lift.
  const double bottom = bottomBut_->convertRect(bottomBut_->bounds(), nullptr).maxY();
  liftPanel(kit::liftAboveKeyboard(bottom + panelLift_, kKeyboardGap, bottom + panelLift_));
  return true;
}

bool ConfirmPaymentController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void ConfirmPaymentController::textFieldDidEndEditing(platform::ui::TextField&) {
  liftPanel(0);
}

// `lift` is the wanted distance from the resting place, not a further step: going from 0 to 200
// moves the views up by 200, and a later 0 moves them down by the same 200. Changes under half a
// point are ignored.
void ConfirmPaymentController::liftPanel(double lift) {
  const double by = lift - panelLift_;
  if (std::abs(by) < 0.5) return;
  panelLift_ = lift;
  // The animation block captures the views themselves rather than the screen, so it does not
  // depend on the controller still being there.
  auto panel = bottomImgView_;
  auto button = bottomBut_;
  auto list = bankListT_;
  // The height is worked out from the full one each time, not from the current frame. On a screen
  // 568 high a lift of 200 leaves 324 - 200 = 124, and a lift of 0 restores 324 even if the height
  // had been cut off at zero before.
  const double listHeight =
      std::max(0.0, platform::ui::Screen::main().bounds().height() - 64 - kPanelHeight - 60 - lift);
  platform::ui::View::animate(0.3, [panel, button, list, by, listHeight] {
    panel->setFrame(panel->frame().offsetBy(0, -by));
    button->setFrame(button->frame().offsetBy(0, -by));
    if (list) {
      const Rect f = list->frame();
      list->setFrame(Rect(f.x(), f.y(), f.width(), listHeight));
    }
  });
}

// ---- Paying ("5086") and the result

void ConfirmPaymentController::buttonAction() {
  // checkPay is given whether a row is chosen, not the record; the account itself is looked up
  // later in firstPhasePay.
  const std::string problem = checkPay(checkBut_->isSelected(), verificationField_->text(),
                                       bankSArr_.size(), currentSelectedPath_.has_value());
  if (!problem.empty()) return kit::showAlert(problem);
  // A typed code is not enough: without the id from a "5085" answer there is no application to
  // pay, and firstPhasePay reads policyId_ without checking it again.
  if (!policyId_) return kit::showAlert("请获取验证码");
  firstPhasePay();
}

void ConfirmPaymentController::firstPhasePay() {
  // One tap, one payment.
  if (paying_) return;
  const auto account = chosenAccount();
  // The body is built once, here. Any resend carries these same values, even if the selection or
  // the code field changes in the meantime.
  nlohmann::json body = BankModel::accountMembers(account.get());
  body["policyId"] = *policyId_;
  body["verifyCode"] = verificationField_->text();
  body["mobile"] = service::member(service::member(totalDic_, "holder"), "mobile");
  // The same premOf figure the banner shows for a premium, so the sum sent matches the one quoted.
  body["prem"] = premOf(totalDic_);
  sendPay(std::move(body), 0);
}

// A payment whose answer was lost may have been taken by the bank: its
// outcome is asked for by sending the same payment again (the server pays
// an application once and refuses it as paid after that) before anything
// is said. Nothing is reported as failed that may have been paid.
void ConfirmPaymentController::sendPay(nlohmann::json body, int confirmation) {
  // Held from the first send through every repeat, which is what makes the check in firstPhasePay
  // turn away further taps.
  paying_ = true;
  // Each handler captures its own copy of the body, because a repeat must be the identical
  // payment. Failures are quiet here since the failure handler below decides what the user is
  // told.
  requests_.send(service::codes::kPay, body,
                 {.overlayText = confirmation == 0 ? "支付中,请稍候" : kConfirmingPaymentText,
                  .quietFailure = true},
                 {.success = [this](const nlohmann::json& answer) { paid(answer); },
                  .refusal =
                      [this, body, confirmation](const nlohmann::json& answer) {
                        // "Already paid" is good news only for a repeat: it means the earlier send
                        // went through. That answer has no result of its own, so the page gets the
                        // id and the sum from the body that was sent. On a first send the same
                        // refusal goes to payRefused and is shown as the server's message.
                        if (confirmation > 0 && isAlreadyPaidRefusal(answer))
                          return paid({{"policyId", service::member(body, "policyId")},
                                       {"discountPrem", service::member(body, "prem")}});
                        // Of a payment sent again, only the bank's refusal of
                        // it says it was not taken.
                        if (confirmation > 0 && text(answer, "returnCode") != "201")
                          return kit::showAlert(kPayOutcomeUnknownText);
                        // Reached by any refusal of the first send, and of a repeat only by "201".
                        payRefused(answer);
                      },
                  .failure =
                      [this, body, confirmation] {
                        // `confirmation` counts the repeats, so there is one first send and at
                        // most kPayConfirmations more: a value of 3 would mean four sends in all.
                        // After the last one the outcome is reported as unknown, not as failed.
                        if (confirmation >= kPayConfirmations) {
                          confirming_ = false;
                          return kit::showAlert(kPayOutcomeUnknownText);
                        }
                        // Held until the question is sent: no second payment meanwhile.
                        confirming_ = true;
                        // The delay lets some time pass before the question is put again; the next
                        // round runs through these same handlers with the count raised by one.
                        requests_.after(kPayConfirmationDelay, [this, body, confirmation] {
                          sendPay(body, confirmation + 1);
                        });
                      },
                  .ending = [this] { paying_ = std::exchange(confirming_, false); }});
}

bool ConfirmPaymentController::isAlreadyPaidRefusal(const nlohmann::json& answer) {
  // The code alone does not settle it: "202" must also come with a message that says the
  // application is paid.
  return answer.is_object() && text(answer, "returnCode") == "202" &&
         payment_confirmation::saysAlreadyPaid(answer);
}

void ConfirmPaymentController::pushResult(bool success, const nlohmann::json& answer,
                                          bool changeSuccess, bool animated) {
  auto page = std::make_shared<PaySuccessViewController>();
  page->setTitle("在线支付");
  page->setIsSuccess(success);
  page->setResouceDic(answer);
  page->setIsChangeSuccess(changeSuccess);
  // A success page gets the product and premium records. A failure page gets this screen as its
  // delegate instead, so that it can report back here.
  if (success) {
    page->setProVOObj(proVOObj_);
    page->setPremResponseVOObj(premResponseVOObj_);
  } else {
    page->setDelegate(
        std::weak_ptr<PaySuccessViewControllerDelegate>(sharedAs<ConfirmPaymentController>()));
  }
  if (auto stack = navigationController()) stack->pushViewController(page, animated);
}

void ConfirmPaymentController::paid(const nlohmann::json& answer) {
  pushResult(true, answer, true, true);
}

void ConfirmPaymentController::payRefused(const nlohmann::json& answer) {
  // A refusal without a body comes as the server's text: the agent can mend it.
  if (!answer.is_object()) return kit::showAlertOr(service::textValue(answer), "支付失败!");
  const std::string returnCode = text(answer, "returnCode");
  // Only "201" leads to the failure page; other codes stay on this screen with an alert, and the
  // code and the selection are kept for another try.
  if (returnCode == "201") return pushResult(false, answer, true, true);
  // "202" and codes the screen does not know: the server's message.
  kit::showAlertOr(text(answer, "message"), "支付失败!");
}

// Also the end of the batch switch, which calls it with `repaid` false; the flag becomes the
// page's change-success mark.
void ConfirmPaymentController::onRepaySuccessWithDic(const nlohmann::json& answer, bool repaid) {
  // A repayment confirmed as paid has no answer of its own: the amount is
  // the one quoted.
  nlohmann::json shown = answer;
  // A sum in the answer itself takes precedence, and the quoted one only fills the gap. An answer
  // that is no object is passed on unchanged, since it cannot take a member.
  if (shown.is_object() && !shown.contains("discountPrem"))
    shown["discountPrem"] = premOf(totalDic_);
  pushResult(true, shown, repaid, false);
}
