/*
 * Shows one answer, an array of row groups, through a single table that serves three tabs.
 * viewDidLoad sends the request and then creates the table; answered stores the groups in
 * baseInfoArr_, and from then on a tab switch only changes btnTag_ and reloads. The table methods
 * hold no data of their own: they find their group through groupOf and rowsOf, which combine
 * btnTag_ with the section. When there is nothing to show, the table leaves the view and the
 * no-data picture takes its place.
 */
#include "policy/detail_insurance_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "policy/inquiry_support.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

constexpr const char* kGettingText = "正在获取,请稍候";

// The lookups below return references, so the empty fallback must outlive the call; a static
// object does, where a temporary would leave the reference dangling.
const nlohmann::json& none() {
  static const nlohmann::json kNone = nlohmann::json::object();
  return kNone;
}

}  // namespace

void DetailInsuranceController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("投保进度详情");
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  TopObj_ = CustomerView::make(Rect(0, 0, w, 47), {"基本信息", "投保险种", "投保详情"});
  TopObj_->setDelegate(sharedAs<DetailInsuranceController>());
  TopObj_->setClipsToBounds(true);
  view()->addSubview(TopObj_);
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  // The frame has to be set before addChildObj, which takes the table's size from the bounds. With
  // a screen height of 568 the view gets 504 and the table, below the 47 points of the tab bar,
  // 457.
  view()->setFrame(Rect(0, 64, w, screen.height() - 64));
  btnTag_ = 1;
  // The handlers of this request use basicInfo_, which addChildObj creates on the next line, so
  // they rely on running later than this call.
  getInfo();
  addChildObj();
}

void DetailInsuranceController::addChildObj() {
  const auto bounds = view()->bounds();
  basicInfo_ = std::make_shared<platform::ui::TableView>(
      Rect(0, 47, bounds.width(), bounds.height() - 47), platform::ui::TableViewStyle::Plain);
  basicInfo_->setOutletName("basicInfo");
  basicInfo_->setDelegate(sharedAs<DetailInsuranceController>());
  basicInfo_->setDataSource(sharedAs<DetailInsuranceController>());
  // A detail page: its rows are read, not tapped.
  basicInfo_->setAllowsSelection(false);
  basicInfo_->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  view()->addSubview(basicInfo_);
}

void DetailInsuranceController::getInfo() {
  // The type goes out as text, so 3 is sent as "3".
  nlohmann::json body = {{"typeId", std::to_string(typeId_)}};
  // Without a "policyId" the request goes without that member.
  if (auto it = proposalDic_.find("policyId"); proposalDic_.is_object() && it != proposalDic_.end())
    body["policyId"] = *it;
  // The groups are the screen: after the alert, the failure state says why
  // and asks again.
  requests_.send(
      service::codes::kApplicationProgress, std::move(body),
      {.overlayText = kGettingText,
       .fallbackText = inquiry::kListFailedText,
       .failureText = inquiry::kNoAnswerText,
       .definesScreen = true},
      {.success = [this](const nlohmann::json& result) { answered(result); },
       .refusal = [this](const nlohmann::json& text) { failed(service::textValue(text)); },
       .failure = [this] { showNothing(); }});
}

void DetailInsuranceController::answered(const nlohmann::json& result) {
  const auto& groups = service::member(result, "rowGroup");
  // Anything but an array is stored as an empty array, so the size checks and index accesses
  // elsewhere can rely on the type.
  baseInfoArr_ = groups.is_array() ? groups : nlohmann::json::array();
  showGroups({0, 1});
  basicInfo_->reloadData();
}

void DetailInsuranceController::failed(const std::string& text) {
  kit::showAlertOr(text, inquiry::kListFailedText);
  showNothing();
}

void DetailInsuranceController::showNothing() {
  // The member still owns the table after it leaves the view, so showGroups or a tab tap can put
  // it back.
  basicInfo_->removeFromSuperview();
  showNoData(true);
}

// Tab 1 shows the table when either of its groups has rows (the empty one
// keeps its title only).
void DetailInsuranceController::showGroups(std::initializer_list<size_t> groups) {
  bool rows = false;
  for (size_t g : groups) {
    // An index past the last group reads the empty object and counts as a group without rows. An
    // answer with two groups thus fills tab 1 and leaves the other tabs with the picture.
    const auto& group = g < baseInfoArr_.size() ? baseInfoArr_[g] : none();
    const auto& list = service::member(group, "rows");
    // One group with rows is enough; a later empty group does not undo it.
    rows = rows || (list.is_array() && !list.empty());
  }
  if (rows) {
    showNoData(false);
    view()->addSubview(basicInfo_);
  } else {
    basicInfo_->removeFromSuperview();
    showNoData(true);
  }
}

void DetailInsuranceController::OnclickCustomerTag(int64_t tag) {
  // The comparison needs currentIndex to name the old tab still when this is called. A tap on the
  // tab already shown then changes nothing.
  if (tag == TopObj_->currentIndex()) return;
  view()->addSubview(basicInfo_);
  // The table methods read btnTag_, so it must be set before reloadData.
  btnTag_ = tag;
  // Tab 1 joins groups 0 and 1; for the other tabs the tag is itself the group index, so tab 2
  // reads group 2 and tab 3 reads group 3.
  if (tag == 1)
    showGroups({0, 1});
  else
    showGroups({static_cast<size_t>(tag)});
  basicInfo_->reloadData();
}

const nlohmann::json& DetailInsuranceController::groupOf(int section) const {
  // Tab 1 takes the section as the index, the others ignore the section: tab 1 with section 1
  // gives group 1, tab 3 with section 0 gives group 3. The reference points into baseInfoArr_ and
  // must not be kept across a new answer.
  const size_t g = btnTag_ == 1 ? static_cast<size_t>(section) : static_cast<size_t>(btnTag_);
  return g < baseInfoArr_.size() ? baseInfoArr_[g] : none();
}

const nlohmann::json& DetailInsuranceController::rowsOf(int section) const {
  return service::member(groupOf(section), "rows");
}

int DetailInsuranceController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return btnTag_ == 1 ? 2 : 1;
}

int DetailInsuranceController::numberOfRowsInSection(platform::ui::TableView&, int section) {
  const auto& rows = rowsOf(section);
  // Rows that are missing or not an array count as none, which is also the state before the answer
  // arrives.
  return rows.is_array() ? static_cast<int>(rows.size()) : 0;
}

std::optional<std::string> DetailInsuranceController::titleForHeaderInSection(
    platform::ui::TableView&, int section) {
  // The tabs with a single group show no title, in step with the header height of 0 below.
  if (btnTag_ != 1) return std::nullopt;
  return service::textValue(service::member(groupOf(section), "groupTitle"));
}

std::optional<double> DetailInsuranceController::heightForHeaderInSection(platform::ui::TableView&,
                                                                          int) {
  return btnTag_ == 1 ? 35 : 0;
}

std::optional<double> DetailInsuranceController::heightForFooterInSection(platform::ui::TableView&,
                                                                          int section) {
  // The condition covers both tests, so only the first section of tab 1 has no footer; its second
  // section and the single section of the other tabs get 10 points.
  return btnTag_ == 1 && section == 0 ? 0 : 10;
}

platform::ui::ViewPtr DetailInsuranceController::viewForFooterInSection(platform::ui::TableView&,
                                                                        int) {
  // An empty view is enough here, since willDisplayFooterView gives the footer its colour.
  return std::make_shared<platform::ui::View>();
}

void DetailInsuranceController::willDisplayHeaderView(platform::ui::TableView&,
                                                      platform::ui::View& header, int) {
  header.setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  // The title label is found by its type among the direct subviews.
  for (const auto& view : header.subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) {
      label->setTextColor(Color_Process::colorWithHexString("#878b80"));
      label->setFont(platform::ui::Font::systemFont(15));
    }
}

void DetailInsuranceController::willDisplayFooterView(platform::ui::TableView&,
                                                      platform::ui::View& footer, int) {
  footer.setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
}

std::optional<double> DetailInsuranceController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return 40;
}

std::string DetailInsuranceController::shownValue(int64_t tab, int row,
                                                  const nlohmann::json& value) {
  const std::string text = service::textValue(value);
  if (tab != 1) return text;
  // The row is tested before the letters, so at index 3 a text "F" becomes "F类" and not "女". The
  // index counts within a section, so the rule holds for both groups of tab 1.
  if (row == 3) return value.is_null() ? std::string() : text + "类";
  if (text == "F") return "女";
  if (text == "M") return "男";
  return text;
}

platform::ui::TableViewCellPtr DetailInsuranceController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell("cell");
  if (!cell)
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1,
                                                         "cell");
  const auto& rows = rowsOf(path.section);
  // A row index outside the array reads the empty object instead of going past the end.
  const auto& row =
      rows.is_array() && static_cast<size_t>(path.row) < rows.size() ? rows[path.row] : none();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto title = cell->textLabel();
  title->setText(service::textValue(service::member(row, "rowName")));
  title->setTextColor(Color_Process::colorWithHexString("#878b80"));
  title->setFont(platform::ui::Font::systemFont(15));
  auto value = cell->detailTextLabel();
  value->setText(shownValue(btnTag_, path.row, service::member(row, "rowValue")));
  value->setTextColor(Color_Process::colorWithHexString("#555555"));
  value->setTextAlignment(platform::ui::TextAlignment::Right);
  value->setFont(platform::ui::Font::systemFont(15));
  // A long value shrinks to fit its line instead of being cut off.
  value->setAdjustsFontSizeToFitWidth(true);
  cell->setNeedsLayout();  // a reused cell lays its value out beside the new title
  return cell;
}
