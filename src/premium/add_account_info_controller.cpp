/*
 * Builds a five-row form for one bank account and lets the user fill it from pick lists, an area
 * picker and one typed field. viewDidLoad lays out the rows first and then copies the opener's
 * record into draft_. Picked answers go into both the row and the draft, while the typed number
 * reaches the draft only on confirm. The rows' stored codes drive the passbook rule, and the draft
 * is what gets written back. currentType_ tells the shared list callbacks which table they serve,
 * so it is set before a panel opens. buttonAction checks the rows, copies the draft over the
 * record, tells the delegate and pops the screen.
 */
#include "premium/add_account_info_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/keyboard_rule.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_layout.h"
#include "premium/premium_pickers.h"
#include "service/data/data_base_shared_instance.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

constexpr double kRowHeight = 45;
constexpr double kPanelRow = 44;
// Must equal the number of rows setCellViews adds, because it sets the scrollable height: 10 + 45
// * 5 = 235.
constexpr int kRowCount = 5;

}  // namespace

// Grows by one row per entry up to five, then stays fixed and the list scrolls: 2 entries give 32
// + 88 = 120, 5 give 32 + 220 = 252, and 20 still give 252.
double addAccountInfoController::panelHeight(size_t count) {
  return count >= 5 ? 252 : 32 + kPanelRow * static_cast<double>(count);
}

void addAccountInfoController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("填写账户信息");
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  // The rows must exist before fillSomeInfo writes into them.
  setCellViews();
  // Without a record from the opener an empty one is made, so that the copy below and the
  // write-back on confirm both have an object to work on.
  if (!NBankInfo_) NBankInfo_ = std::make_shared<BankModel>();
  // The form fills a copy: going back leaves the opener's record as it was.
  draft_ = std::make_shared<BankModel>(*NBankInfo_);
  // Rows filled once, so a number typed before the area picker stays.
  if (needEdit_) fillSomeInfo();
  // The bank-area picker stops at the city (only this form opens it).
  SharedInstance::sharedInstance().setIsNeedShowCounties(false);
}

// Makes one row and adds it to form_, which must already exist. leftDesc is more than a caption:
// textFieldShouldBeginEditing compares it to decide what a tap opens.
std::shared_ptr<addTextField> addAccountInfoController::newAddField(
    const std::string& leftDesc, const std::string& leftParam, const std::string& rightDesc,
    const std::string& placeholder, const Rect& frame, int background) {
  auto row = std::make_shared<addTextField>(frame);
  row->setFont(platform::ui::Font::systemFont(15));
  row->setTextAlignment(platform::ui::TextAlignment::Right);
  row->setTextColor(Color_Process::colorWithHexString("d46d19"));
  row->setLeftDesc(leftDesc);
  row->setLeftParam(leftParam);
  // The initial value is kept as the row's description and also shown as its text; pickRow and
  // fillSomeInfo set the same pair later.
  row->setRightDesc(rightDesc);
  row->setText(rightDesc);
  if (!placeholder.empty()) row->setPlaceholder(placeholder);
  row->setDelegate(
      std::weak_ptr<platform::ui::TextFieldDelegate>(sharedAs<addAccountInfoController>()));
  const auto font = platform::ui::Font::systemFont(15);
  // The caption is as wide as its measured text plus 5, so a longer caption takes room from the
  // value beside it.
  auto caption = std::make_shared<platform::ui::Label>(
      Rect(0, 0, platform::ui::measureText(leftDesc, font, 0, 1).width + 5, frame.height()));
  caption->setBackgroundColor(platform::ui::Color::clearColor());
  caption->setFont(font);
  caption->setTextColor(Color_Process::colorWithHexString("#777d6f"));
  caption->setTextAlignment(platform::ui::TextAlignment::Right);
  caption->setText(leftDesc);
  row->setLeftView(caption);
  row->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  // An empty 10-point view keeps the right-aligned value off the row's edge.
  row->setRightView(std::make_shared<platform::ui::View>(Rect(0, 0, 10, 10)));
  row->setRightViewMode(platform::ui::TextFieldViewMode::Always);
  // The index picks the top, middle or bottom piece of the framed list; an index outside 0 to 2
  // leaves the row without a picture.
  static const char* const pictures[] = {"ContentTop.png", "ContentMiddle.png", "ContentOff.png"};
  if (background >= 0 && background < 3)
    row->setBackground(platform::ui::Image::named(pictures[background]));
  row->setOutletName(leftParam);
  form_->addSubview(row);
  return row;
}

// Places the rows from the top and the bar and button from the bottom of the screen. form_ has to
// be created before the first newAddField call, which adds its row there.
void addAccountInfoController::setCellViews() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();
  const double H = screen.height();
  // Row i starts at 10 + 45 * i, so the last row (4) starts at 190 and ends at 235. The frame of
  // the row after it therefore gives the content height.
  auto rowFrame = [W](int i) { return Rect(10, 10 + kRowHeight * i, W - 20, kRowHeight); };
  // The rows lie in a list above the bottom bar: while the keys are up on a
  // short screen the number and 确认 show, and the rows above the number
  // are a drag away.
  form_ = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, W, H - 144));
  form_->setBackgroundColor(platform::ui::Color::clearColor());
  form_->setContentSize({W, rowFrame(kRowCount).y()});
  form_->setOutletName("formList");
  view()->addSubview(form_);
  accountNameF_ = newAddField("账户名", "accountName", accountName_, "", rowFrame(0), 0);
  accountNameF_->setRightParam(accountName_);
  // The name is the opener's, set through setAccountName before the view loads, and cannot be
  // typed over here.
  accountNameF_->setEnabled(false);
  accountTypeF_ = newAddField("账户类型", "accountType", "", "请选择", rowFrame(1), 1);
  accountBankF_ = newAddField("开户银行", "accountBank", "", "请选择", rowFrame(2), 1);
  accountContentF_ = newAddField("银行账号", "accountCotent", "", "请输入", rowFrame(3), 1);
  accountContentF_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  accountContentF_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  accountAreaF_ = newAddField("地区", "accountArea", "", "请选择", rowFrame(4), 2);

  // The bar starts where the list ends, at H - 144, and reaches down to H - 64.
  auto bar = std::make_shared<platform::ui::ImageView>(Rect(0, H - 144, W, 80));
  if (auto picture = platform::ui::Image::named("Button_BackGroundView.png"))
    bar->setImage(picture->stretchable(10, 20));
  bar->setUserInteractionEnabled(true);
  view()->addSubview(bar);
  const double height = 0.14 * (W - 40);
  // The button's lower edge stays at H - 74, 10 above the bar's, whatever its height. On a width
  // of 320 it is 280 wide and 0.14 * 280 = 39.2 high. It is added after the bar so that it lies on
  // top of it.
  bottomBut_ = std::make_shared<platform::ui::Button>(Rect(20, H - 74 - height, W - 40, height));
  if (auto picture = platform::ui::Image::named("log_out_btn.png"))
    bottomBut_->setBackgroundImage(picture->stretchable(10, 10));
  bottomBut_->setTitle("确认");
  bottomBut_->setTitleColor(platform::ui::Color::whiteColor());
  bottomBut_->titleLabel()->setFont(platform::ui::Font::systemFont(17));
  bottomBut_->setOutletName("bottomBut");
  bottomBut_->addTarget(sharedAs<addAccountInfoController>(),
                        &addAccountInfoController::buttonAction,
                        platform::ui::kControlEventTouchUpInside);
  view()->addSubview(bottomBut_);
  kit::markFormEnd(bottomBut_);
}

// Shows the draft in the rows when an existing account is edited. It reads draft_ and the row
// fields, so both must be set up first.
void addAccountInfoController::fillSomeInfo() {
  // A missing text is shown as blank, but the row stores the optional values as they are. A record
  // without a code thus leaves the row without one, and the passbook rule reads that as no match.
  auto fill = [](addTextField& row, const std::optional<std::string>& text,
                 const std::optional<std::string>& code) {
    row.setText(text.value_or(""));
    row.setRightDesc(text);
    row.setRightParam(code);
  };
  accountNameF_->setText(accountName_);
  // The codes come with the names, so the passbook rule applies to the record.
  fill(*accountTypeF_, draft_->bank_TypeName, draft_->bank_TypeCode);
  fill(*accountBankF_, draft_->bank_Name, draft_->bank_CoreBankCode);
  // The number has no separate code, so it serves as both text and code.
  fill(*accountContentF_, draft_->bank_Account, draft_->bank_Account);
  fill(*accountAreaF_, draft_->bank_AreaName, draft_->bank_AreaCode);
  // Comes after the type and bank rows are filled, since the rule reads their codes.
  accountContentF_->setPlaceholder(isAgriculturalBankPassbook() ? kPassbookPlaceholder : "请输入");
}

// Reads the codes stored in the rows, not the draft, and needs both to match. A row with nothing
// picked counts as an empty code, so the answer is false until both are chosen.
bool addAccountInfoController::isAgriculturalBankPassbook() const {
  return accountBankF_->rightParam().value_or("") == "1003" &&
         accountTypeF_->rightParam().value_or("") == "6";
}

// Any other kind of account passes at once. For a passbook the size is tested before the third
// byte is read: "12-345" passes, while "123-45" and "12" fail.
bool addAccountInfoController::hasAreaCode() const {
  if (!isAgriculturalBankPassbook()) return true;
  const std::string& number = accountContentF_->text();
  return number.size() >= 3 && number[2] == '-';
}

// Checks run from the top row down and stop at the first problem. The number's form is tested
// last, so an empty row is reported before a misplaced "-". The fixed name row is not checked.
std::string addAccountInfoController::checkBankComplete() const {
  if (accountTypeF_->text().empty()) return "请选择账户类型";
  if (accountBankF_->text().empty()) return "请选择开户银行";
  if (accountContentF_->text().empty()) return "请填写银行账号";
  if (accountAreaF_->text().empty()) return "请选择账号归属地";
  if (!hasAreaCode()) return "请正确填写银行账号";
  return "";
}

// A failed check shows its message and returns before anything is changed, so the form stays open
// with the draft as it was.
void addAccountInfoController::buttonAction() {
  const std::string problem = checkBankComplete();
  if (!problem.empty()) return kit::showAlert(problem);
  // The limit of the bank: the last matching row wins.
  for (const auto& bank : dataBank_CodeArr_)
    if (bank && draft_->bank_CoreBankCode &&
        bank->bankAccount_bankCode == *draft_->bank_CoreBankCode)
      draft_->bank_LimitedDesc = bank->bankAccount_limited;
  // Typing does not touch the draft, so the number is taken from the row here, before the draft is
  // copied over the record.
  draft_->bank_Account = accountContentF_->text();
  draft_->canEdit = true;
  *NBankInfo_ = *draft_;
  // The record is already updated at this point, so the delegate sees the confirmed values. It is
  // held weakly: if it is gone, the form still closes.
  if (auto delegate = delegate_.lock())
    delegate->newAccountDidComplete(NBankInfo_, accountNameF_->text(), !needEdit_);
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// Returning false keeps the keyboard away from the three rows that are picked, and opens their
// picker instead. The captions must match those given in setCellViews, or the row would become
// typeable. A field that is not an addTextField gets an empty caption and is edited normally.
bool addAccountInfoController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
  auto* row = dynamic_cast<addTextField*>(&field);
  const std::string caption = row ? row->leftDesc().value_or("") : "";
  if (caption == "账户类型") {
    showChooseList(0);
    return false;
  }
  if (caption == "开户银行") {
    showChooseList(1);
    return false;
  }
  if (caption == "地区") {
    showArea();
    return false;
  }
  return true;
}

bool addAccountInfoController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// The choice is stored before the panel is made, because the row count, cells and selection
// callbacks all depend on it. An empty table, or a number other than 0 or 1, opens no panel.
void addAccountInfoController::showChooseList(int which) {
  currentType_ = which;
  const size_t count = which == 0   ? dataBank_TypeSArr_.size()
                       : which == 1 ? dataBank_CodeArr_.size()
                                    : 0;
  if (count == 0) return;
  const double h = panelHeight(count);
  const Rect bounds = view()->bounds();
  poplistview_ =
      PopoverListPanel::make(Rect(10, (bounds.height() - h) / 2, bounds.width() - 40, h));
  poplistview_->setTitle("请选择");
  auto self = sharedAs<addAccountInfoController>();
  poplistview_->setDelegate(std::weak_ptr<PopoverListPanelDelegate>(self));
  poplistview_->setDatasource(std::weak_ptr<PopoverListPanelDataSource>(self));
  poplistview_->listView()->setScrollEnabled(true);
  poplistview_->show();
}

int addAccountInfoController::popoverListViewNumberOfRowsInSection(PopoverListPanel&, int) {
  if (currentType_ == 0) return static_cast<int>(dataBank_TypeSArr_.size());
  if (currentType_ == 1) return static_cast<int>(dataBank_CodeArr_.size());
  return 0;
}

// Reused cells carry the text of an earlier row, so text and font are set every time. An index
// beyond the table gives a blank cell.
platform::ui::TableViewCellPtr addAccountInfoController::popoverListViewCellForIndexPath(
    PopoverListPanel& panel, const platform::ui::IndexPath& path) {
  auto cell = panel.listView()->dequeueReusableCell("cell");
  if (!cell)
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         "cell");
  const auto row = static_cast<size_t>(path.row);
  std::string text;
  if (currentType_ == 0 && row < dataBank_TypeSArr_.size())
    text = dataBank_TypeSArr_[row]->accountType_description;
  if (currentType_ == 1 && row < dataBank_CodeArr_.size())
    text = dataBank_CodeArr_[row]->bankAccount_description;
  cell->textLabel()->setText(text);
  cell->textLabel()->setFont(platform::ui::Font::systemFont(13));
  return cell;
}

// The same constant goes into panelHeight, so the panel's size fits its rows.
std::optional<double> addAccountInfoController::popoverListViewHeightForRowAtIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath&) {
  return kPanelRow;
}

// Shown text, description and code are set together, so the passbook rule never sees the code of
// an earlier choice.
void addAccountInfoController::pickRow(addTextField& row, const std::string& text,
                                       const std::string& code) {
  row.setText(text);
  row.setRightDesc(text);
  row.setRightParam(code);
}

// Updates the row and the draft in step: the row's code feeds the passbook rule, the draft feeds
// the record. An index outside the current table returns without changing anything.
void addAccountInfoController::popoverListViewDidSelectIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath& path) {
  const auto row = static_cast<size_t>(path.row);
  if (currentType_ == 0 && row < dataBank_TypeSArr_.size()) {
    const auto& type = *dataBank_TypeSArr_[row];
    pickRow(*accountTypeF_, type.accountType_description, type.accountType_type);
    draft_->bank_TypeCode = type.accountType_type;
    draft_->bank_TypeName = type.accountType_description;
  } else if (currentType_ == 1 && row < dataBank_CodeArr_.size()) {
    const auto& bank = *dataBank_CodeArr_[row];
    pickRow(*accountBankF_, bank.bankAccount_description, bank.bankAccount_bankCode);
    draft_->bank_Name = bank.bankAccount_description;
    draft_->bank_CoreBankCode = bank.bankAccount_bankCode;
    draft_->bank_AppBankCode = bank.bankAccount_code;
  } else {
    return;
  }
  // Refreshed after either pick, as the rule depends on both. With bank "1003" chosen, picking
  // type "6" brings up the passbook pattern, and moving to another bank restores the plain prompt.
  accountContentF_->setPlaceholder(isAgriculturalBankPassbook() ? kPassbookPlaceholder : "请输入");
}

// The value 2 belongs to neither pick list, so the list callbacks report no rows while the area is
// being chosen. The answer arrives in areaChooseFinish.
void addAccountInfoController::showArea() {
  currentType_ = 2;
  pushRegisteredScreen(navigationController(), "BankProvinceChooseViewController");
}

// The chosen area is stored as the city and its parent, looked up by id, as the province. A null
// area leaves row and draft unchanged.
void addAccountInfoController::areaChooseFinish(const std::string& text,
                                                const std::shared_ptr<AreaModel>& area) {
  if (!area) return;
  auto parent = DataBaseSharedInstance::sharedInstance().getBankAreaWithId(area->area_parentID);
  pickRow(*accountAreaF_, text, area->area_areaID);
  draft_->bank_AreaCode = area->area_areaID;
  draft_->bank_AreaName = text;
  draft_->bank_City = area->area_areaName;
  draft_->bank_CityId = area->area_areaID;
  // Without a parent the province is cleared, so one from an earlier choice cannot stay beside the
  // new city.
  draft_->bank_Province = parent ? std::optional<std::string>(parent->area_areaName) : std::nullopt;
  draft_->bank_RelationCode = area->area_bankArea;
}
