/*
 * Shows a paged list of orders, one table section for each record, and adds to it page by page.
 * viewDidLoad builds the table and asks for page 1; refresh raises currentPageNo_ and asks again
 * through getHandselList. A reply with orders goes through pageArrived, which extends dataArr_,
 * reloads the table and only then places the footer. A refused or failed request ends in
 * pageFailed, which takes the page number back. The table callbacks read dataArr_ by section
 * index, so the records have to be in place before a reload.
 */
#include "products/purchase_records_controller.h"

#include <algorithm>
#include <cmath>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "products/coloured_runs_label.h"
#include "products/get_records_controller.h"
#include "products/products_bar_buttons.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kPurchaseCellId = "teamCellId";

// The interface file "PurchaseCell": the count, amount and time lines
// (tags 1, 2, 3), and beside the time whether the order is paid (tag 4).
platform::ui::TableViewCellPtr makePurchaseCell() {
  // The frames are two columns with 15-point margins. On a screen 320 wide, the left column runs
  // from 15 to 160 and the right from 160 to 305; the second line ends at 46, inside the 50-point
  // row.
  const double W = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<platform::ui::TableViewCell>(
      platform::ui::TableViewCellStyle::Default, kPurchaseCellId);
  const Rect frames[] = {{15, 4, W / 2 - 15, 24},
                         {W / 2, 4, W / 2 - 15, 24},
                         {15, 28, W / 2 - 15, 18},
                         {W / 2, 28, W / 2 - 15, 18}};
  // The tags tie this layout to cellForRowAtIndexPath, which finds each label by its tag. A new
  // label needs a frame here, a higher loop bound in both places and a branch there.
  for (int tag = 1; tag <= 4; ++tag) {
    auto label = std::make_shared<ColouredRunsLabel>(frames[tag - 1]);
    label->setTag(tag);
    label->setFont(platform::ui::Font::systemFont(tag >= 3 ? 12 : 14));
    if (tag == 2 || tag == 4) label->setTextAlignment(platform::ui::TextAlignment::Right);
    cell->contentView()->addSubview(label);
  }
  return cell;
}

// Only the middle run carries its own colour and font. A count of "3" becomes "购买", "3", "份", with
// just the 3 picked out.
std::vector<ColouredRunsLabel::Run> figureRuns(const std::string& before, const std::string& figure,
                                               const std::string& after) {
  return {{before, {}, {}},
          {figure, Color_Process::colorWithHexString("#d66c0e"),
           platform::ui::Font::named("Arial", 17)},
          {after, {}, {}}};
}

}  // namespace

void PurchaseRecordsController::viewDidLoad() {
  DragRefreshListController::viewDidLoad();
  // Keeps the view from reaching beneath the bars, which the table height below relies on when it
  // takes off 64 points.
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  setTitle("购买记录");
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  // The button handlers hold a weak pointer because the controller's own navigation item keeps
  // them; a strong one would make a cycle.
  std::weak_ptr<PurchaseRecordsController> weak = sharedAs<PurchaseRecordsController>();
  navigationItem()->setLeftBarButtonItem(productsBackButton([weak] {
    if (auto self = weak.lock()) self->backController();
  }));
  navigationItem()->setRightBarButtonItem(productsCommitButton("赠送记录", [weak] {
    if (auto self = weak.lock()) self->handselRecord();
  }));
  // Both are reset before the request below, which counts as defining the screen only for page 1
  // with an empty list.
  currentPageNo_ = 1;
  dataArr_.clear();
  // The table ends at the screen's bottom edge: the view begins under the
  // 64 points of bars.
  const auto screen = platform::ui::Screen::main().bounds();
  auto table = std::make_shared<platform::ui::TableView>(
      Rect(0, 0, screen.width(), screen.height() - 64), platform::ui::TableViewStyle::Plain);
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBounces(true);
  table->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  table->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(
      sharedAs<PurchaseRecordsController>()));
  table->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(
      sharedAs<PurchaseRecordsController>()));
  // Registered before the first request goes out, because pageArrived and placeFooter reach the
  // table through myTable().
  setMyTable(table);
  view()->addSubview(table);
  getHandselList();
}

void PurchaseRecordsController::getHandselList() {
  // The callbacks can capture a plain this because requests_ is destroyed before the other members
  // and cancels what is still out.
  requests_.send(service::codes::kGiftOrders,
                 {{"pageNo", std::to_string(currentPageNo_)}, {"couponConfigId", "10004"}},
                 // The first page makes the screen: without it, the failure state says why.
                 {.overlayText = "正在获取请稍候",
                  .definesScreen = currentPageNo_ == 1 && dataArr_.empty(),
                  .retry =
                      [this] {
                        // A failed first page has already moved the number to 0 in pageFailed, so
                        // the retry sets it to 1 instead of asking for page 0.
                        currentPageNo_ = 1;
                        getHandselList();
                      }},
                 {.success = [this](const nlohmann::json& result) { pageArrived(result); },
                  .refusal = [this](const nlohmann::json& message) { pageRefused(message); },
                  .failure = [this] { pageFailed(); },
                  .ending = [this] { stopLoading(); }});
}

// A full page of 5 leaves paging open, while 3 orders are added and end it. With exactly 10 orders
// in all, the second page is still full, so only the empty third page ends the paging. The "no
// data" state appears only if nothing was loaded earlier either.
void PurchaseRecordsController::pageArrived(const nlohmann::json& result) {
  const auto& orders = service::member(result, "orderList");
  // An "orderList" that is not an array counts as an empty page.
  const size_t count = orders.is_array() ? orders.size() : 0;
  if (count > 0) {
    transInfoToModel(orders);
    myTable()->reloadData();
    placeFooter();
  } else {
    setHasMore(false);
    if (dataArr_.empty()) {
      showNoData(true);
    }
  }
  if (count < static_cast<size_t>(kPageSize)) {
    setHasMore(false);
    // Placed again although a short page has already done so above: placeFooter reads hasMore(),
    // which has just changed, and now puts the footer after the last record.
    placeFooter();
  }
}

void PurchaseRecordsController::placeFooter() {
  auto table = myTable();
  if (!table) return;
  // While more can come the footer waits under the last screenful, to be
  // pulled into view; once paging has ended its "没有更多内容了..." follows the
  // last record and the content reaches past it, so that the list scrolled
  // to its end shows the last record whole and the footer under it.
  const bool ended = !hasMore() && !dataArr_.empty();
  addPullToRefreshFooterCellNumber(
      ended ? static_cast<int64_t>(dataArr_.size()) : tableViewBottomLocation(*table),
      static_cast<float>(kRowHeight));
  if (!ended || !refreshFooterView()) return;
  const auto size = table->contentSize();
  // Must follow the placing of the footer, whose frame it reads. The height can only grow: content
  // of 300 with a footer ending at 350 becomes 350, while content of 400 stays.
  table->setContentSize({size.width, std::max(size.height, refreshFooterView()->frame().maxY())});
}

void PurchaseRecordsController::pageRefused(const nlohmann::json& result) {
  kit::showAlertOr(service::textValue(result), "获取失败!");
  // A refusal takes the page number back just as a failure does.
  pageFailed();
}

// Undoes the step made by refresh. If page 3 fails, the number returns to 2 and the next pull asks
// for 3 again; a failed first page leaves 0, so the next pull asks for 1.
void PurchaseRecordsController::pageFailed() {
  // A refused or failed page is asked for again at the next pull.
  --currentPageNo_;
}

void PurchaseRecordsController::transInfoToModel(const nlohmann::json& orders) {
  for (const auto& item : orders) dataArr_.push_back(PurchaseRecorderModel::newModel(item));
}

int64_t PurchaseRecordsController::tableViewBottomLocation(
    const platform::ui::TableView& table) const {
  const double H = platform::ui::Screen::main().bounds().height();
  // Whole rows that fit below the bars. With a height of 667 and the table at 0, 603 / 50 gives
  // 12: 5 records put the footer at row 13, just off the screen, while 20 records put it at 20.
  const auto n = static_cast<int64_t>(std::floor((H - 64 - table.frame().y()) / kRowHeight));
  const auto count = static_cast<int64_t>(dataArr_.size());
  return count < n ? n + 1 : count;
}

void PurchaseRecordsController::refresh() {
  ++currentPageNo_;
  getHandselList();
}

void PurchaseRecordsController::handselRecord() {
  if (auto nav = navigationController())
    nav->pushViewController(std::make_shared<GetRecordsController>(), false);
}

void PurchaseRecordsController::backController() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

int PurchaseRecordsController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return static_cast<int>(dataArr_.size());
}

int PurchaseRecordsController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return 1;
}

platform::ui::TableViewCellPtr PurchaseRecordsController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell(kPurchaseCellId);
  if (!cell) cell = makePurchaseCell();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // A section past the end, such as 5 with 5 records, returns the cell without touching dataArr_.
  if (path.section < 0 || path.section >= static_cast<int>(dataArr_.size())) return cell;
  const auto& record = dataArr_[path.section];
  const Color grey = Color_Process::colorWithHexString("#878b80");
  for (int tag = 1; tag <= 4; ++tag) {
    auto label =
        std::dynamic_pointer_cast<ColouredRunsLabel>(cell->contentView()->viewWithTag(tag));
    if (!label) continue;
    // Grey goes first for all four labels; the branch for tag 4 then overrides it, so this order
    // matters.
    label->setTextColor(grey);
    if (tag == 1) label->setRuns(figureRuns("购买", record.recorderCount, "份"));
    if (tag == 2) label->setRuns(figureRuns("总计", record.recorderAmout, "元"));
    if (tag == 3) label->setText(record.recorderSubmitTime.value_or(""));
    // An unpaid order stands out from the paid ones.
    if (tag == 4) {
      label->setText(record.recorderStateName.value_or(""));
      // Only the text "1" counts as paid; a missing state or any other value gets the unpaid
      // colour.
      const bool paid = record.recorderState.value_or("") == "1";
      label->setTextColor(Color_Process::colorWithHexString(paid ? "#282f24" : "#d9480f"));
    }
  }
  return cell;
}

std::optional<double> PurchaseRecordsController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> PurchaseRecordsController::heightForHeaderInSection(platform::ui::TableView&,
                                                                          int) {
  return 10;
}

std::optional<double> PurchaseRecordsController::heightForFooterInSection(platform::ui::TableView&,
                                                                          int section) {
  // Only the last section has a footer: with 5 records, section 4 gets 1 point and the others 0.
  return section + 1 == static_cast<int>(dataArr_.size()) ? 1 : 0;
}
