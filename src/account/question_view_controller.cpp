/*
 * Shows problem cases by status in a table of foldable cards. The title's drop-down sets
 * buttonTag_, netWork asks for that status, and listArrived stores the answer and reloads the
 * table. Status 2 is special: its cases are split into a left and a right list, chosen by
 * isProcessed_ through the strip at the top, while other statuses use allArr_. shownList and
 * shownOpenStates make that choice for the table callbacks and the button handler, so both
 * variables must be set before a reload. Taps on a card come back through onSelectBtn, which finds
 * the case by the button's tag.
 */
#include "account/question_view_controller.h"

#include <algorithm>

#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/mb_down_file.h"
#include "kit/weak_action.h"
#include "platform/foundation/weak_call.h"
#include "platform/net/http_request.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/codec/json_values.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// A status of the drop-down list: its code and the number added to the
// title's width for the picture's inset.
struct Status {
  const char* text;
  int64_t code;
  double inset;
};

// The code is sent to the server as problemStatus and kept in buttonTag_. The order matters,
// because statusNamed falls back to the entry at index 4.
constexpr Status kStatusList[] = {
    {"已发放", 2, 135},   {"已回复", 3, 135},       {"已回销", 4, 135},
    {"异常回销", 5, 150}, {"超期异常回销", 6, 220},
};

// Any text other than the first four names the last status.
const Status& statusNamed(const std::string& text) {
  for (const auto& s : kStatusList)
    if (text == s.text) return s;
  return kStatusList[4];
}

Rect screenBounds() {
  return platform::ui::Screen::main().bounds();
}

Rect tableFrameFor(int64_t status) {
  // Status 2 leaves room for the strip above the table. Both frames end at the same y, the screen
  // height less 64: on a screen 667 high, 57 + 546 and 10 + 593 are both 603.
  const auto s = screenBounds();
  return status == 2 ? Rect(10, 57, s.width() - 20, s.height() - 47 - 64 - 10)
                     : Rect(10, 10, s.width() - 20, s.height() - 64 - 10);
}

double titleWidth(const std::string& title, double size) {
  return platform::ui::measureText(title, platform::ui::Font::systemFont(size), 44).width;
}

// What a card label shows of a case value: a text as it is, a number as
// written, nothing for a missing value.
std::string shownValue(const nlohmann::json& record, const std::string& key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// Builds the views first and asks for the list near the end, since the answer's handler uses
// RmObj_, tableV_ and the search field.
void QuestionViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  auto self = sharedAs<QuestionViewController>();
  const auto screen = screenBounds();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));

  auto searchImage = platform::ui::Image::named("search_img.png");
  // The handler keeps a weak reference, because the controller holds its navigation item and a
  // strong one would close a cycle. If the picture is missing, the button still gets a size of 25
  // by 25.
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      searchImage, nullptr, searchImage ? searchImage->size() : platform::ui::Size{25, 25}, 3,
      [weak = std::weak_ptr<QuestionViewController>(self)](platform::ui::Control&) {
        if (auto me = weak.lock()) me->showSearchField();
      }));

  titleBut_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 130, 25));
  titleBut_->setOutletName("titleBut");
  titleBut_->setImage(platform::ui::Image::named("record_down"));
  titleBut_->setTitle(kStatuses[0]);
  titleBut_->setTitleColor(Color_Process::colorWithHexString("#d66c0e"));
  titleBut_->titleLabel()->setFont(platform::ui::Font::systemFont(17));
  titleBut_->addTarget(self, &QuestionViewController::chooseList,
                       platform::ui::kControlEventTouchUpInside);
  titleBut_->setImageEdgeInsets({0, 0, 0, -(titleWidth("赠送记录", 17) + 135)});
  navigationItem()->setTitleView(titleBut_);

  searchField_ = std::make_shared<platform::ui::TextField>(Rect(13, 15, 150, 30));
  searchField_->setOutletName("searchField");
  searchField_->setHidden(true);
  searchField_->setBorderStyle(platform::ui::TextBorderStyle::None);
  if (auto back = platform::ui::Image::named("search_bt_unpress.png"))
    searchField_->setBackground(back->stretchable(15, 30));
  searchField_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  searchField_->setFont(platform::ui::Font::systemFont(14));
  searchField_->setPlaceholder("请输入关键字");
  searchField_->setReturnKeyType(platform::ui::ReturnKeyType::Search);
  searchField_->setDelegate(self);
  // An empty view 10 wide that keeps the typed text off the field's left edge.
  auto pad = std::make_shared<platform::ui::View>(Rect(0, 0, 10, 40));
  pad->setBackgroundColor(platform::ui::Color::clearColor());
  searchField_->setLeftView(pad);
  searchField_->setLeftViewMode(platform::ui::TextFieldViewMode::Always);

  RmObj_ = CustomerView::make(Rect(0, 0, screen.width(), kStripHeight), {"转账不成功", "其他类型"});
  RmObj_->setOutletName("RmObj");
  RmObj_->setDelegate(self);
  RmObj_->setClipsToBounds(true);
  view()->addSubview(RmObj_);

  // The starting choice is status 2 with the left list. It is set before the table exists, because
  // the table's callbacks read both values through shownList.
  buttonTag_ = 2;
  isProcessed_ = true;
  dropList_ = DropListView::make();
  dropList_->setDelegate(self);

  tableV_ = std::make_shared<platform::ui::TableView>(tableFrameFor(2));
  tableV_->setOutletName("tableV");
  tableV_->setDelegate(self);
  tableV_->setDataSource(self);
  // A question is handled by its cell's buttons; the row itself does nothing.
  tableV_->setAllowsSelection(false);
  tableV_->setBackgroundView(nullptr);
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableV_);

  openOrCloseArr_.clear();
  leftOpenOrCloseArr_.clear();
  rightOpenOrCloseArr_.clear();
  leftArr_.clear();
  rightArr_.clear();
  netWork();

  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(weakGestureAction(self, &QuestionViewController::tapWork));
  // The tap closes an open drop-down wherever it lands, but the touch must still reach the buttons
  // in the cards.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
}

void QuestionViewController::chooseList(platform::ui::Control&) {
  // The selected flag alone decides whether a tap opens or closes the list, so code that closes
  // the list elsewhere has to clear it, as tapWork does.
  titleBut_->setSelected(!titleBut_->isSelected());
  if (titleBut_->isSelected()) {
    const auto f = titleBut_->frame();
    std::vector<std::string> texts(std::begin(kStatuses), std::end(kStatuses));
    dropList_->showDropDown(titleBut_, 190, texts, view(),
                            Rect(f.x(), f.y() - 35, f.width(), f.height()));
  } else {
    dropList_->hideDropDown();
  }
}

// Works from the title the button now has. The new code goes into buttonTag_ before the frame is
// set and the table reloaded, as both depend on it; the request comes last and reads it too.
void QuestionViewController::dropDidSelectedBtn(platform::ui::Button& button) {
  const std::string title = button.titleForState(platform::ui::kControlStateNormal).value_or("");
  const Status& status = statusNamed(title);
  // The picture's inset follows the title's width: a title 60 wide with code 5 gives -(60 + 150) =
  // -210.
  button.setImageEdgeInsets({0, 0, 0, -(titleWidth(title, 15) + status.inset)});
  buttonTag_ = status.code;
  RmObj_->setHidden(buttonTag_ != 2);
  tableV_->setFrame(tableFrameFor(buttonTag_));
  // The rows follow the new status at once (every row reads within its list).
  tableV_->reloadData();
  netWork();
}

void QuestionViewController::tapWork() {
  titleBut_->setSelected(false);
  if (dropList_->isUnwind()) dropList_->hideDropDown();
}

// Search field and title button share the navigation item's title view, so showing one replaces
// the other.
void QuestionViewController::showSearchField() {
  if (searchField_->isHidden()) {
    searchField_->setHidden(false);
    navigationItem()->setTitleView(searchField_);
  } else {
    hideSearchField();
  }
}

void QuestionViewController::hideSearchField() {
  searchField_->resignFirstResponder();
  // Clearing the text also ends the search for other code: hasSearchText turns false and the next
  // netWork sends no noticeCode. No request is made here.
  searchField_->setText("");
  searchField_->setHidden(true);
  navigationItem()->setTitleView(titleBut_);
}

// The null test covers calls made before viewDidLoad has created the field.
bool QuestionViewController::hasSearchText() const {
  return searchField_ && !searchField_->text().empty();
}

bool QuestionViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  netWork();
  return true;
}

bool QuestionViewController::shouldChangeCharactersInRange(platform::ui::TextField& field,
                                                           platform::ui::TextRange range,
                                                           const std::string& replacement) {
  // Matches a deletion that begins at the first character. With "ab", removing "b" has location 1
  // and goes through as usual; removing "a" afterwards has location 0 and ends the search.
  if (range.location != 0 || !replacement.empty()) return true;
  // Deleting from the start empties the field and lists everything again.
  field.setText("");
  netWork();
  // The text has already been replaced, so the field must not apply the deletion as well.
  return false;
}

void QuestionViewController::OnclickCustomerTag(int64_t tag) {
  // During a search listArrived picks the side that has hits, so taps on the strip are ignored
  // until the text is gone.
  if (hasSearchText()) return;
  hideSearchField();
  // Tag 1 is the left list, any other tag the right one. No request is needed, since one answer
  // filled both.
  isProcessed_ = tag == 1;
  showNoData(shownList().empty());
  tableV_->reloadData();
}

void QuestionViewController::netWork() {
  nlohmann::json body = {{"problemStatus", std::to_string(buttonTag_)}};
  const std::string text = searchField_ ? searchField_->text() : std::string();
  // A search narrows the chosen status rather than replacing it: problemStatus is sent either way,
  // noticeCode only when something was typed.
  if (!SharedInstance::isEmptyOrNull(text)) body["noticeCode"] = text;
  // The list asked for takes the place of one still out (a status chosen
  // during the first load); what it says of being empty is said anew.
  requests_.cancelAll();
  showNoData(false);
  requests_.send(service::codes::kProblemCases, std::move(body),
                 // The list is the screen: without it, the failure state says why.
                 {.overlayText = "获取列表...", .definesScreen = true},
                 {.success = [this](const nlohmann::json& answer) { listArrived(answer); },
                  .refusal = [this](const nlohmann::json&) { listFailed(); },
                  .failure = [this] { listFailed(); }});
}

// Serves refusals and failed requests alike. The stored lists and fold states are left as they
// were.
void QuestionViewController::listFailed() {
  showNoData(true);
}

// Replaces the stored cases and their fold states together, then reloads. An answer without a
// problemList array counts as an empty list.
void QuestionViewController::listArrived(const nlohmann::json& answer) {
  auto list = answer.find("problemList");
  resouceArr_ = list != answer.end() && list->is_array() ? *list : nlohmann::json::array();
  allArr_.clear();
  for (const auto& c : resouceArr_)
    if (c.is_object()) allArr_.push_back(c);
  if (buttonTag_ == 2) {
    leftArr_.clear();
    rightArr_.clear();
    leftOpenOrCloseArr_.clear();
    rightOpenOrCloseArr_.clear();
    for (const auto& c : allArr_)
      (service::stringMember(c, "problemType") == "1" ? leftArr_ : rightArr_).push_back(c);
    if (hasSearchText()) {
      if (!leftArr_.empty()) {
        // isProcessed_ is set by hand after the strip is switched, because OnclickCustomerTag
        // returns early while there is search text. If both sides have hits, the second block runs
        // last and the right list is shown.
        RmObj_->OnclickCustomer(RmObj_->viewWithTag(1));
        isProcessed_ = true;
      }
      if (!rightArr_.empty()) {
        RmObj_->OnclickCustomer(RmObj_->viewWithTag(2));
        isProcessed_ = false;
      }
    }
    showNoData(shownList().empty());
    if (!leftArr_.empty() || !rightArr_.empty()) {
      // One "0" per case, so a fresh list starts fully folded. Two empty lists need nothing, as
      // their states were cleared above.
      leftOpenOrCloseArr_.assign(leftArr_.size(), "0");
      rightOpenOrCloseArr_.assign(rightArr_.size(), "0");
    }
  } else {
    showNoData(allArr_.empty());
    openOrCloseArr_.assign(allArr_.size(), "0");
  }
  tableV_->reloadData();
}

// The reference points into a member that listArrived refills, so use it at once and do not keep
// it across a request.
const std::vector<nlohmann::json>& QuestionViewController::shownList() const {
  if (buttonTag_ != 2) return allArr_;
  return isProcessed_ ? leftArr_ : rightArr_;
}

// Must choose by the same conditions as shownList: entry n here is the fold state of case n there.
std::vector<std::string>& QuestionViewController::shownOpenStates() {
  if (buttonTag_ != 2) return openOrCloseArr_;
  return isProcessed_ ? leftOpenOrCloseArr_ : rightOpenOrCloseArr_;
}

bool QuestionViewController::isOpen(int row) {
  const auto& states = shownOpenStates();
  // A row without an entry counts as folded. This happens in practice: an answer for status 2
  // fills allArr_ but leaves openOrCloseArr_ alone, so the two can differ in length until the next
  // answer.
  return row >= 0 && static_cast<size_t>(row) < states.size() && states[row] == "1";
}

int QuestionViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(shownList().size());
}

double QuestionViewController::rowHeight(const nlohmann::json& record, bool open, int status,
                                         bool processed) {
  if (!open) return QuestionTableViewCell::kFoldedHeight;
  // The base is added to the measured end of the rows. An offset of 50 gives 191 for a card
  // without buttons, 232 for a transfer and 236 for the download layout.
  const double base = status != 2 ? 141 : processed ? 182 : 186;
  return QuestionTableViewCell::detailRowsOffset(record) + base;
}

std::optional<double> QuestionViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  const auto& list = shownList();
  if (path.row < 0 || static_cast<size_t>(path.row) >= list.size())
    return QuestionTableViewCell::kFoldedHeight;
  return rowHeight(list[path.row], isOpen(path.row), static_cast<int>(buttonTag_), isProcessed_);
}

platform::ui::TableViewCellPtr QuestionViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // The same condition picks the reuse identifier, the layout and the visible parts below, so they
  // cannot disagree within one cell.
  const bool transfer = buttonTag_ == 2 && isProcessed_;
  auto cell = std::dynamic_pointer_cast<QuestionTableViewCell>(table.dequeueReusableCell(
      transfer ? QuestionTableViewCell::kTransferIdentifier : QuestionTableViewCell::kIdentifier));
  if (!cell) cell = std::make_shared<QuestionTableViewCell>(transfer);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto& list = shownList();
  if (path.row < 0 || static_cast<size_t>(path.row) >= list.size()) return cell;
  const nlohmann::json& record = list[path.row];
  const bool open = isOpen(path.row);

  // The layout has to run before the buttons are wired further down, because it makes the action
  // buttons anew.
  if (buttonTag_ != 2)
    cell->creatBottomWithDic(record, open);
  else if (transfer)
    cell->creatBottomButtonsWithDic(record, open);
  else
    cell->creatBottomButtonWithDic(record, open);

  cell->topImageV()->setImage(platform::ui::Image::named(transfer ? "转账.png" : "投保单号.png"));
  cell->topTitleL()->setText(transfer ? "转账金额" : "通知书号");
  cell->moneyImageV()->setHidden(!transfer);
  cell->moneyL()->setHidden(!transfer);
  cell->feeAmountL()->setHidden(transfer);
  // A reused cell keeps old visibility, so each part is set for both cases. Exactly one of the two
  // bands shows: backgroundImageV for an open transfer, bgImageV otherwise. A folded transfer
  // shows neither bottom line.
  cell->backgroundImageV()->setHidden(!(transfer && open));
  cell->bottomV()->setHidden(!(transfer && open));
  cell->bgImageV()->setHidden(transfer && open);
  cell->bottomImageV()->setHidden(transfer);
  cell->selectBtn()->setSelected(open);
  cell->selectButton()->setSelected(open);

  auto self = sharedAs<QuestionViewController>();
  for (const auto& button :
       {cell->selectButton(), cell->continueBtn(), cell->stopBtn(), cell->downBtn()}) {
    // Layouts without a given action leave its pointer null.
    if (!button) continue;
    // Tags count from 1, so a button with tag 0 maps to row -1 and is turned away in onSelectBtn.
    button->setTag(path.row + 1);
    // selectButton survives from one use of the cell to the next and may still have this target,
    // so it is removed before being added. The action buttons are new each time.
    button->removeTarget(this, platform::ui::kControlEventTouchUpInside);
    button->addTarget(self, &QuestionViewController::onSelectBtn,
                      platform::ui::kControlEventTouchUpInside);
  }
  // Labels whose value is missing are written too, with an empty text, which wipes what the
  // previous record left in a reused cell.
  for (const auto& label : cell->keyedLabels())
    label->setText(shownValue(record, label->restorationIdentifier()));
  return cell;
}

// One handler for the four buttons of a card: the tag gives the row (3 means row 2) and the
// restoration identifier gives the action. The row is checked against the current list, which may
// have changed since the button was tagged.
void QuestionViewController::onSelectBtn(platform::ui::Control& sender) {
  const auto& list = shownList();
  const int64_t row = sender.tag() - 1;
  if (row < 0 || static_cast<size_t>(row) >= list.size()) return;
  const std::string noticeCode = service::stringMember(list[row], "noticeCode");
  const std::string& id = sender.restorationIdentifier();
  if (id == "selectBtn") {
    sender.setSelected(!sender.isSelected());
    auto& states = shownOpenStates();
    // Fills up missing entries before writing. With no states and row 2, the vector grows to three
    // "0" entries and the last is then set.
    if (states.size() <= static_cast<size_t>(row)) states.resize(row + 1, "0");
    states[row] = sender.isSelected() ? "1" : "0";
    // The state must be stored first, because the reload asks for the row's height and cell again
    // and both read it through isOpen.
    tableV_->reloadRowsAtIndexPaths({{0, static_cast<int>(row)}},
                                    platform::ui::TableViewRowAnimation::Fade);
  } else if (id == "continueBtn") {
    // "2" continues the transfer and "3", below, stops it; netWorkByNoticeCode sends the value as
    // onloadType.
    netWorkByNoticeCode(noticeCode, "2");
  } else if (id == "stopBtn") {
    netWorkByNoticeCode(noticeCode, "3");
  } else if (id == "downBtn") {
    auto download = MBDownFile::create();
    download->setDelegate(sharedAs<QuestionViewController>());
    download->setSourceName(noticeCode + ".pdf");
    download->isUrl(documentAddress(noticeCode, noticeCode + ".pdf"));
  }
}

// The query is form-encoded, so a notice code or name with reserved characters stays in its own
// field. Absent session values are sent as empty text.
std::string QuestionViewController::documentAddress(const std::string& noticeCode,
                                                    const std::string& fileName) {
  auto& session = SharedInstance::sharedInstance();
  return agentServerUrl("vek/servlet/getAttachment?") +
         platform::formUrlEncode({{"userId", session.userId().value_or("")},
                                  {"userToken", session.password().value_or("")},
                                  {"attachmentId", noticeCode},
                                  {"attachmentName", fileName},
                                  {"attachmentType", "02"},
                                  {"onloadType", "1"}});
}

void QuestionViewController::netWorkByNoticeCode(const std::string& noticeCode,
                                                 const std::string& onloadType) {
  requests_.send(service::codes::kTransferAction,
                 {{"noticeCode", noticeCode}, {"onloadType", onloadType}},
                 {.overlayText = onloadType == "2" ? "继续转账..." : "终止转账...",
                  .fallbackText = "获取失败!"},
                 [this](const nlohmann::json& answer) { transferDone(answer); });
}

// The answer's content is not used. After the alert the list is loaded anew, which also folds the
// cards again.
void QuestionViewController::transferDone(const nlohmann::json&) {
  // The list is asked for again only while the screen lives.
  kit::showAlertThen("操作成功", platform::weakCall(sharedAs<QuestionViewController>(),
                                                    &QuestionViewController::netWork));
}
