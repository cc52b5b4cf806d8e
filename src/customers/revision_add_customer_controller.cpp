/*
 * Runs the form for a new customer over two maps that are written together: tableDescDic_ holds
 * the text shown, by row caption, and tableUpDic_ the value sent, by request key. Typing, the
 * choice panel, the date picker and the address-book import all end in these maps, and the cells
 * are refilled from the first. Edits go to the row of currentCell_, so a field must be entered or
 * a row tapped before its value can be stored. Confirming checks the second map, sends it, and on
 * success posts a record and leaves the screen.
 */
#include "customers/revision_add_customer_controller.h"

#include <algorithm>

#include "customers/certificates_class.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/field_rules.h"
#include "kit/keyboard_rule.h"
#include "kit/weak_action.h"
#include "platform/foundation/civil_time.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/data/identity_card.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// Seconds in 100 years of 365 days (100 × 365 × 86400). Leap days are not counted, so the earliest
// day offered lies some 25 days later than the same date a century ago.
constexpr double kHundredYears = 3153600000;

// The height left under a top edge of 64, which lowerView uses as the view's origin. The two
// numbers must change together, or the form would overrun the screen or stop short of its foot.
double belowBarHeight() {
  return platform::ui::Screen::main().bounds().height() - 64;
}

// The texts and values are parallel lists: choice i shows texts[i] and sends values[i], as with
// "男" and "M". A row without texts offers no panel when it is tapped.
std::shared_ptr<CommonItem> item(std::string caption, std::string key,
                                 std::vector<std::string> texts = {},
                                 std::vector<std::string> values = {}) {
  auto row = std::make_shared<CommonItem>();
  row->itemLeftDesc = std::move(caption);
  row->itemLeftParam = std::move(key);
  row->itemDescList = std::move(texts);
  row->itemParamList = std::move(values);
  return row;
}

// The kit's rule of the typed rows that ask for a kind of person field.
std::optional<kit::FieldKind> kindOf(const std::string& key) {
  if (key == "realName") return kit::FieldKind::kName;
  if (key == "mobileTel") return kit::FieldKind::kMobile;
  if (key == "email") return kit::FieldKind::kEmail;
  if (key == "certiCode") return kit::FieldKind::kIdNumber;
  // Gender, address, document type and birthday land here, so the kit neither limits nor checks
  // them.
  return std::nullopt;
}

// Drops hyphens and spaces only: "+86 139-0000" becomes "+861390000", with the plus sign kept.
std::string strippedPhone(const std::string& phone) {
  std::string digits;
  for (char c : phone)
    if (c != '-' && c != ' ') digits += c;
  return digits;
}

}  // namespace

void Revision_AddCustomerController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  // The birthday's picker reads the calendar: loaded while the form is
  // filled in, not on the tap that brings the picker.
  platform::prepareCalendar();
  setTitle("新增客户");
  const double width = platform::ui::Screen::main().bounds().width();
  const double below = belowBarHeight();
  auto self = sharedAs<Revision_AddCustomerController>();

  // On a screen 568 high, below is 504 and h is 45.36: the button starts at 448.64 and the table
  // ends at 443.64, five points above it.
  const double h = below * 0.09;
  confirmBut_ = std::make_shared<platform::ui::Button>(Rect(10, below - h - 10, width - 20, h),
                                                       platform::ui::ButtonType::Custom);
  if (auto image = platform::ui::Image::named("check.png"))
    confirmBut_->setBackgroundImage(image->stretchable(50, 25));
  confirmBut_->setTitle("确 认");
  confirmBut_->setTitleColor(Color_Process::colorWithHexString("#ffffff"));
  confirmBut_->titleLabel()->setFont(platform::ui::Font::systemFont(15));
  confirmBut_->setOutletName("confirmBut");
  confirmBut_->addAction(platform::ui::kControlEventTouchUpInside,
                         weakAction(self, &Revision_AddCustomerController::completeNewInfo));
  view()->addSubview(confirmBut_);
  kit::markFormEnd(confirmBut_);

  myTable_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, width, below - (h + 15)));
  myTable_->setShowsVerticalScrollIndicator(false);
  myTable_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  // Weak, because the screen owns the table: a strong pointer back would keep both alive for good.
  myTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  myTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  myTable_->setOutletName("myTable");
  view()->addSubview(myTable_);
  // The rows must exist before the reload, which asks this screen for their number and cells.
  addAllNewInfo();
  myTable_->reloadData();
}

// The order here is the order on screen. Captions and keys are also the keys of the two maps, and
// didLeadPressed repeats them literally, so a caption changed here alone would leave imported text
// where its cell no longer looks. The birthday row is also recognised by its caption.
void Revision_AddCustomerController::addAllNewInfo() {
  dataArr_ = {
      item("姓名(必填)", "realName"),
      item("性别(必填)", "gender", {"男", "女"}, {"M", "F"}),
      item("电话(必填)", "mobileTel"),
      item("地址", "fullContactAddress"),
      item("邮箱", "email"),
      item("证件类型", "certiType", CertificatesClass::certiNameS(),
           CertificatesClass::certiCodes()),
      item("证件号码", "certiCode"),
      item("生日(必填)", "birthday"),
  };
}

// The import button sits on the navigation bar, which belongs to the whole stack and not to this
// screen. It is therefore put on at each appearance and taken off in viewWillDisappear, or it
// would stay over the screens pushed or returned to.
void Revision_AddCustomerController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  auto nav = navigationController();
  if (!nav) return;
  auto bar = nav->navigationBar();
  // Built on the first appearance only, since its size comes from the bar, and reused afterwards,
  // so its action is attached once.
  if (!mailListBut_) {
    const Rect b = bar->frame();
    mailListBut_ = std::make_shared<platform::ui::Button>(Rect(b.width() - 65, 0, 60, b.height()),
                                                          platform::ui::ButtonType::Custom);
    mailListBut_->setBackgroundImage(platform::ui::Image::named("rightItemImg.png"));
    mailListBut_->setTitle("通讯录");
    mailListBut_->setTitleColor(Color_Process::colorWithHexString("#d46d19"));
    mailListBut_->titleLabel()->setFont(platform::ui::Font::systemFont(16));
    mailListBut_->setOutletName("mailListBut");
    mailListBut_->setCenter(platform::ui::Point(mailListBut_->center().x, b.height() / 2));
    mailListBut_->addAction(platform::ui::kControlEventTouchUpInside,
                            weakAction(sharedAs<Revision_AddCustomerController>(),
                                       &Revision_AddCustomerController::showMailList));
  }
  bar->addSubview(mailListBut_);
}

void Revision_AddCustomerController::viewWillDisappear(bool animated) {
  UINavigationExtends::viewWillDisappear(animated);
  if (mailListBut_) mailListBut_->removeFromSuperview();
}

// The chosen contact comes back through didLeadPressed, as this screen is the list's delegate. The
// list also receives the customers last given to setListDataArr.
void Revision_AddCustomerController::showMailList(platform::ui::Control&) {
  auto list = std::make_shared<Revision_AddressListController>();
  list->setDelegate(std::weak_ptr<Revision_AddressListControllerDelegate>(
      sharedAs<Revision_AddCustomerController>()));
  list->setAllProCustomers(listDataArr_);
  if (auto nav = navigationController()) nav->pushViewController(list, true);
}

int Revision_AddCustomerController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(dataArr_.size());
}

std::optional<double> Revision_AddCustomerController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

platform::ui::TableViewCellPtr Revision_AddCustomerController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CommonCell>(table.dequeueReusableCell("CommonCell"));
  if (!cell)
    cell = std::make_shared<CommonCell>(platform::ui::TableViewCellStyle::Default, "CommonCell");
  // A path outside the rows still gets a cell, but one that is not set up for any row.
  if (path.row < 0 || path.row >= static_cast<int>(dataArr_.size())) return cell;
  const auto& row = dataArr_[path.row];
  cell->initializeCell(row);
  // A reused cell may have served another row, so the entered text is looked up by caption and put
  // back. Where nothing was entered, the field stays as initializeCell left it.
  auto field = cell->rightField();
  if (auto it = tableDescDic_.find(row->itemLeftDesc);
      it != tableDescDic_.end() && !it->second.empty())
    field->setText(it->second);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto self = sharedAs<Revision_AddCustomerController>();
  // The field keeps this action and the screen owns the table, so a shared pointer in the lambda
  // would close a cycle. Once the screen is gone, the lock fails and the action does nothing.
  std::weak_ptr<Revision_AddCustomerController> weak = self;
  field->addAction(platform::ui::kControlEventEditingChanged, [weak](platform::ui::Control& c) {
    auto screen = weak.lock();
    auto* textField = dynamic_cast<platform::ui::TextField*>(&c);
    if (screen && textField) screen->fieldContentChanged(*textField);
  });
  field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  // The request key doubles as the field's outlet name; textFieldDidEndEditing finds the rule to
  // apply by it, without relying on currentCell_.
  field->setOutletName(row->itemLeftParam);
  cell->addLineImg(true, static_cast<float>(kRowHeight));
  return cell;
}

// Animates the root view to its resting frame, from 64 down to the foot of the screen, wherever it
// stood before.
void Revision_AddCustomerController::lowerView(double duration) {
  const double width = platform::ui::Screen::main().bounds().width();
  auto root = view();
  platform::ui::View::animate(
      duration, [root, width] { root->setFrame(Rect(0, 64, width, belowBarHeight())); });
}

// Remembers the cell being edited, because fieldContentChanged stores the text under that cell's
// row. The field may lie directly in the cell or one view deeper, so both levels are tried; if
// neither is a CommonCell, currentCell_ stays as it was. Editing is never refused.
bool Revision_AddCustomerController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
  auto parent = field.superview();
  auto cell = std::dynamic_pointer_cast<CommonCell>(parent);
  if (!cell && parent) cell = std::dynamic_pointer_cast<CommonCell>(parent->superview());
  if (cell) currentCell_ = cell;
  return true;
}

bool Revision_AddCustomerController::textFieldShouldReturn(platform::ui::TextField& field) {
  lowerView(0.25);
  field.resignFirstResponder();
  return true;
}

// Goes by the shown texts. Rows that an import left empty do not count, and neither does insertId,
// which is put only in the map of values sent.
bool Revision_AddCustomerController::holdsUnsentWork() const {
  return std::any_of(tableDescDic_.begin(), tableDescDic_.end(),
                     [](const auto& row) { return !row.second.empty(); });
}

void Revision_AddCustomerController::fieldContentChanged(platform::ui::TextField& field) {
  if (!currentCell_ || !currentCell_->cellInfoItem()) return;
  const auto& row = *currentCell_->cellInfoItem();
  if (row.itemLeftDesc.empty() || row.itemLeftParam.empty()) return;
  // The field is cut to length before its text is read below; in the other order the maps would
  // keep characters that the field no longer shows.
  if (auto kind = kindOf(row.itemLeftParam)) kit::keepToLength(field, *kind);
  setRowValue(row, field.text(), field.text());
  // Tried at each change of the number; fillFromIdNumber returns early until the number passes the
  // kit's rule.
  if (row.itemLeftParam == "certiCode") fillFromIdNumber();
}

void Revision_AddCustomerController::fillFromIdNumber() {
  auto value = [this](const char* key) {
    auto it = tableUpDic_.find(key);
    return it == tableUpDic_.end() ? std::string() : it->second;
  };
  // Runs from the maps, not the fields, so fieldContentChanged has to store the number before
  // calling. Type "1" or no type at all passes the test below, as in identityProblem; with another
  // type nothing is derived from the number.
  const std::string type = value("certiType");
  const std::string number = value("certiCode");
  if ((!type.empty() && type != "1") ||
      !kit::fieldProblem(kit::FieldKind::kIdNumber, number).empty())
    return;
  const auto born = identity_card::soundBirthday(number);
  const std::string sex = identity_card::sexStrFromIdentityCard(number).value_or("");
  // What the agent chose or imported stays: the number fills only the blanks.
  for (size_t i = 0; i < dataArr_.size(); ++i) {
    const auto& row = *dataArr_[i];
    if (!value(row.itemLeftParam.c_str()).empty()) continue;
    std::string shown, sent;
    if (row.itemLeftParam == "gender" && !sex.empty()) {
      shown = sex;
      // The card gives the sex as the text to show, while the request takes a code: "男" is shown
      // and "M" sent, the same pairs as in addAllNewInfo.
      sent = sex == "男" ? "M" : "F";
    } else if (row.itemLeftParam == "birthday" && born) {
      shown = sent = *born;
    } else {
      continue;
    }
    // Stored whether or not the row has a cell at the moment. One that is scrolled out of sight
    // takes the text from the map in cellForRowAtIndexPath when it returns.
    setRowValue(row, shown, sent);
    // The row shown takes it in place: a reload would end the typing.
    if (auto cell = std::dynamic_pointer_cast<CommonCell>(
            myTable_->cellForRowAtIndexPath({0, static_cast<int>(i)})))
      cell->rightField()->setText(shown);
  }
}

// Writes one row into both maps at once, so that what is shown and what is sent cannot drift
// apart. Typed rows pass the same text twice; a choice passes, say, "女" and "F".
void Revision_AddCustomerController::setRowValue(const CommonItem& row, const std::string& shown,
                                                 const std::string& value) {
  tableDescDic_[row.itemLeftDesc] = shown;
  tableUpDic_[row.itemLeftParam] = value;
}

void Revision_AddCustomerController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                             const platform::ui::IndexPath& path) {
  lowerView(0.25);
  view()->endEditing(true);
  // From here on the choice panel and the date picker write to this row. The cell must be set
  // before either is opened, as their callbacks carry no row of the form.
  currentCell_ = std::dynamic_pointer_cast<CommonCell>(table.cellForRowAtIndexPath(path));
  if (path.row < 0 || path.row >= static_cast<int>(dataArr_.size())) return;
  const auto& row = dataArr_[path.row];
  // This has to come before the test for choices: the birthday row has none and would otherwise do
  // nothing when tapped.
  if (row->itemLeftDesc.find("生日") != std::string::npos) return recallDatePickerShowDay(true);
  const auto n = row->itemDescList.size();
  if (n == 0) return;
  // Past five choices half of the sixth shows: a sign that the list goes on.
  const double p = 32 + kRowHeight * (n > 5 ? 5.5 : static_cast<double>(n));
  // Two choices give p = 32 + 45 × 2 = 122, ten give 32 + 45 × 5.5 = 279.5. In a view 504 high the
  // first panel starts at (504 - 122) / 2 = 191, which centres it.
  auto panel = PopoverListPanel::make(Rect(40, (view()->frame().height() - p) / 2, 240, p));
  panel->setTitle("请选择");
  auto self = sharedAs<Revision_AddCustomerController>();
  panel->setDatasource(std::weak_ptr<PopoverListPanelDataSource>(self));
  panel->setDelegate(std::weak_ptr<PopoverListPanelDelegate>(self));
  panel->show();
}

// The panel is given no list: its callbacks read the choices from the row of currentCell_. Count,
// cells and selection agree only as long as that cell stays the same while the panel is open.
int Revision_AddCustomerController::popoverListViewNumberOfRowsInSection(PopoverListPanel&, int) {
  if (!currentCell_ || !currentCell_->cellInfoItem()) return 0;
  return static_cast<int>(currentCell_->cellInfoItem()->itemDescList.size());
}

std::optional<double> Revision_AddCustomerController::popoverListViewHeightForRowAtIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

platform::ui::TableViewCellPtr Revision_AddCustomerController::popoverListViewCellForIndexPath(
    PopoverListPanel& panel, const platform::ui::IndexPath& path) {
  auto cell = panel.listView()->dequeueReusableCell("a new cell");
  if (!cell) {
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         "a new cell");
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  if (!currentCell_ || !currentCell_->cellInfoItem()) return cell;
  const auto& texts = currentCell_->cellInfoItem()->itemDescList;
  if (path.row >= 0 && path.row < static_cast<int>(texts.size())) {
    cell->textLabel()->setText(texts[path.row]);
    cell->textLabel()->setFont(platform::ui::Font::named("AppleGothic", 14));
  }
  return cell;
}

void Revision_AddCustomerController::popoverListViewDidSelectIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath& path) {
  if (!currentCell_ || !currentCell_->cellInfoItem()) return;
  const auto& row = *currentCell_->cellInfoItem();
  // A negative row becomes a huge size_t, fails both range tests and yields empty strings instead
  // of a read out of bounds. Text and value are tested separately because the two lists need not
  // be equally long.
  const auto i = static_cast<size_t>(path.row);
  const std::string text = i < row.itemDescList.size() ? row.itemDescList[i] : std::string();
  const std::string value = i < row.itemParamList.size() ? row.itemParamList[i] : std::string();
  currentCell_->rightField()->setText(text);
  setRowValue(row, currentCell_->rightField()->text(), value);
}

void Revision_AddCustomerController::recallDatePickerShowDay(bool) {
  // This is kPickerDistance, 190; the 216 below takes over only if that constant is set to 0.
  float distance = datePickerShouldUpDistance();
  if (distance == 0) distance = 216;
  // Built on the first tap and kept, so its earliest and latest days are fixed at that moment and
  // later taps bring back the same picker.
  if (!QRD_dayPicker_) {
    const double now = platform::RunLoop::main().now();
    // No one is born after today.
    QRD_dayPicker_ = QRDatePicker::pickerckerMaxDate(now, now - kHundredYears);
    QRD_dayPicker_->setDelegate(
        std::weak_ptr<QRDatePickerDelegate>(sharedAs<Revision_AddCustomerController>()));
  }
  QRD_dayPicker_->QRDatepicker_ShowFromBottom(distance);
}

void Revision_AddCustomerController::QRDatepickerDidSelected(const std::string& date) {
  if (!currentCell_) return;
  currentCell_->rightField()->setText(date);
  // renewData takes the value from the field's text, so the date has to be in the field first.
  // Shown and sent are the same string here.
  renewData(*currentCell_->rightField(), *currentCell_);
  // Each turn of the wheel lands here: the day is checked against the ID
  // number once, when the form is confirmed.
}

std::string Revision_AddCustomerController::identityProblem() const {
  auto value = [this](const char* key) {
    auto it = tableUpDic_.find(key);
    return it == tableUpDic_.end() ? std::string() : it->second;
  };
  // A resident ID ("身份证", or no type chosen) is checked; other papers are not.
  const std::string type = value("certiType");
  if (!type.empty() && type != "1") return "";
  // Rows that were never filled in arrive as "", so a missing number or birthday is left to the
  // called check to judge.
  return identity_card::identityProblem(value("certiCode"), value("birthday"));
}

bool Revision_AddCustomerController::sayIdentityProblem() {
  const std::string problem = identityProblem();
  if (!problem.empty()) kit::showAlert(problem);
  return problem.empty();
}

void Revision_AddCustomerController::textFieldDidEndEditing(platform::ui::TextField& field) {
  // An empty field is left without a word, since a row may be passed over while filling in;
  // checkInfo asks for the required ones on confirming.
  if (field.text().empty()) return;
  // kindOf knows this key too, so the branch must come first: the number is judged together with
  // its type and birthday, and no second alert follows from the kit's rule alone.
  if (field.outletName() == "certiCode") {
    sayIdentityProblem();
    return;
  }
  // Said where it was typed, as the field is left.
  if (auto kind = kindOf(field.outletName())) {
    const std::string problem = kit::fieldProblem(*kind, field.text());
    if (!problem.empty()) kit::showAlert(problem);
  }
}

// Works in two passes over the rows. The first only checks and stops at the first problem in row
// order; the second rewrites the values. So nothing is altered while a name, mobile or e-mail is
// still wrong.
bool Revision_AddCustomerController::sayFieldProblems() {
  for (const auto& row : dataArr_) {
    const auto kind = kindOf(row->itemLeftParam);
    auto it = tableUpDic_.find(row->itemLeftParam);
    // A row never filled in has no entry and is no problem here; checkInfo has already asked for
    // the required ones.
    if (!kind || it == tableUpDic_.end()) continue;
    // The ID number is checked with its type and the birthday beside it.
    if (*kind == kit::FieldKind::kIdNumber) continue;
    const std::string problem = kit::fieldProblem(*kind, it->second);
    if (!problem.empty()) {
      kit::showAlert(problem);
      return false;
    }
  }
  // What is sent is what the rows show: the name trimmed, the mobile as its digits.
  bool changed = false;
  // Unlike the first pass, this one does not leave out the ID number: its value goes through
  // fieldValue as well, before checkInfo compares it with the birthday.
  for (const auto& row : dataArr_) {
    const auto kind = kindOf(row->itemLeftParam);
    auto it = tableUpDic_.find(row->itemLeftParam);
    if (!kind || it == tableUpDic_.end()) continue;
    const std::string value = kit::fieldValue(*kind, it->second);
    if (value == it->second) continue;
    setRowValue(*row, value, value);
    changed = true;
  }
  // One reload after the loop shows the rewritten values. Without it the fields would still show
  // what was typed while something else is sent.
  if (changed) myTable_->reloadData();
  return true;
}

// Stores the text of the field it is given under the row of the cell it is given, with no length
// rule applied, unlike fieldContentChanged.
void Revision_AddCustomerController::renewData(platform::ui::TextField& field, CommonCell& cell) {
  if (!cell.cellInfoItem()) return;
  setRowValue(*cell.cellInfoItem(), field.text(), field.text());
}

void Revision_AddCustomerController::didLeadPressed(
    const std::shared_ptr<CustomerFatherModel>& contact) {
  if (!contact) return;
  // An import replaces the whole form: what was typed before goes, even in rows for which the
  // contact has nothing.
  tableDescDic_.clear();
  tableUpDic_.clear();
  const std::string phone = strippedPhone(contact->phone.value_or(""));
  // This changes the caller's contact object itself, not a copy. A number with nothing left after
  // stripping is not written back.
  if (!phone.empty()) contact->phone = phone;
  const std::string name = contact->name.value_or("");
  const std::string gender = contact->gender.value_or("");
  const std::string tel = contact->phone.value_or("");
  const std::string address = contact->address.value_or("");
  const std::string email = contact->email.value_or("");
  const std::string certiCode = contact->certiCode.value_or("");
  const std::string birthday = contact->birthday.value_or("");
  // The same seven fields appear in both tables, once by caption for the text shown and once by
  // key for the value sent. A field added to one must be added to the other. The pointers refer to
  // the local strings above and are used only within this call.
  const std::pair<const char*, const std::string*> byCaption[] = {
      {"姓名(必填)", &name}, {"性别(必填)", &gender},  {"电话(必填)", &tel},     {"地址", &address},
      {"邮箱", &email},      {"证件号码", &certiCode}, {"生日(必填)", &birthday}};
  const std::pair<const char*, const std::string*> byKey[] = {
      {"realName", &name},    {"gender", &gender},
      {"mobileTel", &tel},    {"fullContactAddress", &address},
      {"email", &email},      {"certiCode", &certiCode},
      {"birthday", &birthday}};
  for (const auto& [caption, text] : byCaption) tableDescDic_[caption] = *text;
  for (const auto& [key, text] : byKey) tableUpDic_[key] = *text;
  // The document type is not imported. Left empty, it makes identityProblem treat the number as a
  // resident ID until the agent chooses another type.
  tableDescDic_["证件类型"] = "";
  tableUpDic_["certiType"] = "";
  myTable_->reloadData();
}

// The order counts. Required rows come first, then the rules of the single fields, then the ID
// against the birthday, which thus sees the values sayFieldProblems has rewritten. Each step ends
// the check at its first problem, so one tap on the button brings one alert at most.
bool Revision_AddCustomerController::checkInfo() {
  const std::pair<const char*, const char*> required[] = {{"realName", "请填写姓名"},
                                                          {"mobileTel", "请填写电话号码"},
                                                          {"gender", "请选择性别"},
                                                          {"birthday", "请选择生日"}};
  for (const auto& [key, message] : required) {
    auto it = tableUpDic_.find(key);
    // A row never touched has no entry, while one cleared again has an entry without text; both
    // must count as missing.
    if (it == tableUpDic_.end() || kit::blank(it->second)) {
      kit::showAlert(message);
      return false;
    }
  }
  return sayFieldProblems() && sayIdentityProblem();
}

void Revision_AddCustomerController::completeNewInfo(platform::ui::Control&) {
  if (!checkInfo()) return;
  auto& session = SharedInstance::sharedInstance();
  // Not a row of the form: it joins the map so that the loop below sends it with the rest. Without
  // a user id it goes as "".
  tableUpDic_["insertId"] = session.userId().value_or("");
  nlohmann::json body = nlohmann::json::object();
  // Only rows with an entry are sent. One that was filled and emptied again goes as "", one never
  // touched is absent from the body.
  for (const auto& [key, value] : tableUpDic_) body[key] = value;
  // A failure says why in an alert ("网络异常"); the form keeps what was typed.
  requests_.send(service::codes::kAddProspect, std::move(body),
                 {.overlayText = "正在添加,请稍候", .fallbackText = "新增失败!"},
                 {.success = [this](const nlohmann::json& result) { answered(result); }});
}

void Revision_AddCustomerController::answered(const nlohmann::json& result) {
  // The new customer is announced before the form is popped, while its maps still hold the values
  // that the record is made from.
  addNewModelsToListId(service::integerValue(service::member(result, "customerId")));
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void Revision_AddCustomerController::addNewModelsToListId(int64_t customerId) {
  // With id 0 no record is posted, though answered still takes the form off the stack.
  if (customerId == 0) return;
  auto record = Old_Prospective_CuModel::model();
  // Keeps the difference between a row never touched, which gives no value, and one left empty,
  // which gives "".
  auto value = [this](const char* key) -> std::optional<std::string> {
    auto it = tableUpDic_.find(key);
    if (it == tableUpDic_.end()) return std::nullopt;
    return it->second;
  };
  record->customerId = customerId;
  record->name = value("realName");
  // Read from the values sent, so a gender picked as "男" enters the record as "M", and a chosen
  // document type as its code.
  record->gender = value("gender");
  record->phone = value("mobileTel");
  record->address = value("fullContactAddress");
  record->email = value("email");
  record->certiType = value("certiType");
  record->certiCode = value("certiCode");
  record->birthday = value("birthday");
  // The record itself travels with the notification, so a listener can add the customer without
  // another request.
  platform::NotificationCenter::defaultCenter().post(
      Revision_MyCustomerController::kAddedNotification, record);
}
