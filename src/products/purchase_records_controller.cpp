#include "products/purchase_records_controller.h"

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
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kCellId = "teamCellId";

// The interface file "PurchaseCell": the count, amount and time lines
// (tags 1, 2, 3).
platform::ui::TableViewCellPtr makePurchaseCell() {
  const double W = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<platform::ui::TableViewCell>(
      platform::ui::TableViewCellStyle::Default, kCellId);
  const Rect frames[] = {{15, 4, W / 2 - 15, 24}, {W / 2, 4, W / 2 - 15, 24}, {15, 28, W - 30, 18}};
  for (int tag = 1; tag <= 3; ++tag) {
    auto label = std::make_shared<ColouredRunsLabel>(frames[tag - 1]);
    label->setTag(tag);
    label->setFont(platform::ui::Font::systemFont(tag == 3 ? 12 : 14));
    if (tag == 2) label->setTextAlignment(platform::ui::TextAlignment::Right);
    cell->contentView()->addSubview(label);
  }
  return cell;
}

std::vector<ColouredRunsLabel::Run> figureRuns(const std::string& before, const std::string& figure,
                                               const std::string& after) {
  return {{before, {}, {}},
          {figure, Color_Process::colorWithHexString("#f37c12"),
           platform::ui::Font::named("Arial", 17)},
          {after, {}, {}}};
}

}  // namespace

void PurchaseRecordsController::viewDidLoad() {
  DragRefreshListController::viewDidLoad();
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  setTitle("购买记录");
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  std::weak_ptr<PurchaseRecordsController> weak = sharedAs<PurchaseRecordsController>();
  navigationItem()->setLeftBarButtonItem(productsBackButton([weak] {
    if (auto self = weak.lock()) self->backController();
  }));
  navigationItem()->setRightBarButtonItem(productsCommitButton("赠送记录", [weak] {
    if (auto self = weak.lock()) self->handselRecord();
  }));
  currentPageNo_ = 1;
  dataArr_.clear();
  const auto screen = platform::ui::Screen::main().bounds();
  auto table = std::make_shared<platform::ui::TableView>(
      Rect(0, 0, screen.width(), screen.height()), platform::ui::TableViewStyle::Plain);
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBounces(true);
  table->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  table->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(
      sharedAs<PurchaseRecordsController>()));
  table->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(
      sharedAs<PurchaseRecordsController>()));
  setMyTable(table);
  view()->addSubview(table);
  getHandselList();
}

void PurchaseRecordsController::getHandselList() {
  SharedInstance::sharedInstance().setNetTip(NetActivity::initWithText("正在获取请稍候", view()));
  std::weak_ptr<PurchaseRecordsController> weak = sharedAs<PurchaseRecordsController>();
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), service::codes::kGiftOrders, true, true,
      nlohmann::json{{"pageNo", std::to_string(currentPageNo_)}, {"couponConfigId", "10004"}},
      [weak](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (!ok) {
          // A refused page is asked for again at the next pull.
          --self->currentPageNo_;
          return kit::showAlertOr(service::textValue(result), "获取失败!");
        }
        const auto& orders = service::member(result, "orderList");
        const size_t count = orders.is_array() ? orders.size() : 0;
        if (count > 0) {
          self->transInfoToModel(orders);
          self->myTable()->reloadData();
          self->addPullToRefreshFooterCellNumber(self->tableViewBottomLocation(*self->myTable()),
                                                 static_cast<float>(kRowHeight));
        } else {
          self->setHasMore(false);
          if (self->dataArr_.empty()) {
            self->view()->bringSubviewToFront(self->noDataView());
            self->noDataView()->setHidden(false);
          }
        }
        if (count < static_cast<size_t>(kPageSize)) {
          self->setHasMore(false);
          self->addPullToRefreshFooterCellNumber(self->tableViewBottomLocation(*self->myTable()),
                                                 static_cast<float>(kRowHeight));
        }
      },
      [weak](const std::string&, bool) {
        auto self = weak.lock();
        if (self) {
          self->stopLoading();
          --self->currentPageNo_;
        }
        kit::showAlert("网络异常");
      });
}

void PurchaseRecordsController::transInfoToModel(const nlohmann::json& orders) {
  for (const auto& item : orders) dataArr_.push_back(PurchaseRecorderModel::newModel(item));
}

int64_t PurchaseRecordsController::tableViewBottomLocation(
    const platform::ui::TableView& table) const {
  const double H = platform::ui::Screen::main().bounds().height();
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
  auto cell = table.dequeueReusableCell(kCellId);
  if (!cell) cell = makePurchaseCell();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.section < 0 || path.section >= static_cast<int>(dataArr_.size())) return cell;
  const auto& record = dataArr_[path.section];
  const Color grey = Color_Process::colorWithHexString("#9a9f92");
  for (int tag = 1; tag <= 3; ++tag) {
    auto label =
        std::dynamic_pointer_cast<ColouredRunsLabel>(cell->contentView()->viewWithTag(tag));
    if (!label) continue;
    label->setTextColor(grey);
    if (tag == 1) label->setRuns(figureRuns("购买", record.recorderCount, "份"));
    if (tag == 2) label->setRuns(figureRuns("总计", record.recorderAmout, "元"));
    if (tag == 3) label->setText(record.recorderSubmitTime.value_or(""));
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
  return section + 1 == static_cast<int>(dataArr_.size()) ? 1 : 0;
}
