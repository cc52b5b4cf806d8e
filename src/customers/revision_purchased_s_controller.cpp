/*
 * Shows the policies of one customer as a table with a section for each. Loading the view builds
 * the table and schedules the request; a good answer passes through answered to transModels, which
 * turns the JSON entries into records in dataArr_ and reloads. The table then calls back into the
 * data source methods, which use the section number as the index into dataArr_. A refusal, a
 * failure or an empty list hides the table behind the no-data picture, and a later good answer
 * brings it back.
 */
#include "customers/revision_purchased_s_controller.h"

#include "customers/policy_detail_hand_over.h"
#include "kit/policy_list_item_cell.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

void Revision_PurchasedSController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保单列表");
  const auto screen = platform::ui::Screen::main().bounds();
  myList_ = std::make_shared<TableView>(Rect(0, 0, screen.width(), screen.height() - 64));
  myList_->setShowsHorizontalScrollIndicator(false);
  myList_->setShowsVerticalScrollIndicator(false);
  myList_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  myList_->setBackgroundColor(platform::ui::Color::clearColor());
  auto self = sharedAs<Revision_PurchasedSController>();
  // This controller owns the table through myList_, so the table is handed weak pointers; shared
  // ones could form a cycle that keeps both alive.
  myList_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  myList_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  myList_->setOutletName("myList");
  view()->addSubview(myList_);
  dataArr_.clear();
  // paramModel_ is read when the delay has run out, not here.
  requests_.after(kRequestDelay, [this] { requestCustomerInfo(); });
}

void Revision_PurchasedSController::requestCustomerInfo() {
  // With no customer set, the request still goes out, its fields falling back to empty strings
  // where none has no value. Both arms of the conditional are lvalues of one type, so c refers to
  // the customer itself, not to a copy.
  Old_Prospective_CuModel none;
  const auto& c = paramModel_ ? *paramModel_ : none;
  nlohmann::json body = {
      {"telphone", c.phone.value_or("")},      {"realName", c.name.value_or("")},
      {"gender", c.gender.value_or("")},       {"certiType", c.certiType.value_or("")},
      {"certiCode", c.certiCode.value_or("")}, {"birthday", c.birthday.value_or("")}};
  // The policies are the screen: a refusal shows why over the no-data
  // picture, a failure after its alert, and "点击重试" asks again.
  requests_.send(service::codes::kPurchasedPolicies, std::move(body),
                 {.overlayText = "获取中,请稍候", .withCompletion = true, .definesScreen = true},
                 {.success = [this](const nlohmann::json& result) { answered(result); },
                  .refusal = [this](const nlohmann::json&) { showNoData(); },
                  .failure = [this] { showNoData(); }});
}

void Revision_PurchasedSController::showNoData() {
  myList_->setHidden(true);
  showNoData(true);
}

void Revision_PurchasedSController::answered(const nlohmann::json& result) {
  const auto& list = service::member(result, "policyList");
  // A policyList that is null or an object is treated like [].
  if (!list.is_array() || list.empty()) return showNoData();
  // An answer after a retry: the no-data picture of the failure goes.
  showNoData(false);
  myList_->setHidden(false);
  const auto screen = platform::ui::Screen::main().bounds();
  // The table had the full width until now; on a 375 x 667 screen it becomes 355 wide from x = 10,
  // and 603 high.
  myList_->setFrame(Rect(10, 0, screen.width() - 20, screen.height() - 64));
  transModels(list);
}

// Appends in the answer's order. Skipped entries leave no hole, so dataArr_ holds no null
// pointers, which the cell and tap methods count on when they dereference.
void Revision_PurchasedSController::transModels(const nlohmann::json& policies) {
  for (const auto& entry : policies) {
    // An entry that is no policy record is left out.
    if (auto policy = PolicyListItemVO::initWithDictionary(entry)) dataArr_.push_back(policy);
  }
  myList_->reloadData();
}

// A policy is a section, not a row, because the gap above it is a section header: three policies
// take 3 x (10 + 120) = 390 points.
int Revision_PurchasedSController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(dataArr_.size());
}

int Revision_PurchasedSController::numberOfRowsInSection(TableView&, int) {
  return 1;
}

std::optional<double> Revision_PurchasedSController::heightForRowAtIndexPath(TableView&,
                                                                             const IndexPath&) {
  return kRowHeight;
}

std::optional<double> Revision_PurchasedSController::heightForHeaderInSection(TableView&, int) {
  return kGap;
}

platform::ui::ViewPtr Revision_PurchasedSController::viewForHeaderInSection(TableView&, int) {
  const double width = platform::ui::Screen::main().bounds().width();
  auto gap = std::make_shared<platform::ui::View>(Rect(0, 0, width - 20, kGap));
  gap->setBackgroundColor(platform::ui::Color::clearColor());
  return gap;
}

platform::ui::TableViewCellPtr Revision_PurchasedSController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  static constexpr const char* kIdentifier = "hgkjwhegiqe whagt";
  auto cell = std::dynamic_pointer_cast<PolicyListItemCell>(table.dequeueReusableCell(kIdentifier));
  // The cast gives null both when there is no cell to reuse and when the reused one is of another
  // type.
  if (!cell)
    cell = std::make_shared<PolicyListItemCell>(platform::ui::TableViewCellStyle::Default,
                                                kIdentifier);
  cell->adaptationControls(kRowHeight);
  // The table needs a cell back in either case, so a section out of range skips only the filling.
  if (path.section >= 0 && path.section < static_cast<int>(dataArr_.size()))
    cell->updatePolicyItemVo(*dataArr_[path.section]);
  return cell;
}

void Revision_PurchasedSController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (path.section < 0 || path.section >= static_cast<int>(dataArr_.size())) return;
  const auto& policy = dataArr_[path.section];
  // Without a navigation controller there is nowhere to push the detail, and the tap does nothing.
  if (auto nav = navigationController()) openPolicyDetail(*nav, *policy);
}
