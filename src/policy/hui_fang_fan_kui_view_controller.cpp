/*
 * Lists feedback page by page and opens a popup with the visit result of the row tapped.
 * HttpRequest asks for the page that pages_ names, and pageArrived appends its rows to the
 * container classObj_ and moves the cursor on. The table methods read the rows back from that
 * container. A tap takes a separate path through netWork and resultArrived and leaves the list and
 * its cursor alone.
 */
#include "policy/hui_fang_fan_kui_view_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/ui/screen.h"
#include "policy/hui_fang_fan_kui_table_view_cell.h"
#include "policy/hui_fang_result_view.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_list.h"
#include "policy/inquiry_support.h"
#include "policy/inquiry_views.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

void HuiFangFanKuiViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  // The cursor must stand on the first page before HttpRequest reads it, both for the page number
  // and for the way a failure is shown.
  pages_.setPage(list_pages::Cursor::kFirstPage);
  setTitle("预约回访反馈");
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  const double h = screen.height();
  classObj_ = inquiry::addResultContainer(*view(), Rect(0, -10, w, h - 54), Rect(0, 0, w, h - 54),
                                          sharedAs<HuiFangFanKuiViewController>());
  HttpRequest(*classObj_);
}

void HuiFangFanKuiViewController::HttpRequest(UIViewClass& container) {
  // The first page is the screen: when it fails, the failure state says why
  // and asks for it again. A later page that fails says why in an alert;
  // the rows stay and the next pull asks for the same page.
  const bool first = pages_.page() == list_pages::Cursor::kFirstPage;
  const bool overlay = container.oneRequest();
  // The page number goes out as text.
  requests_.send(
      service::codes::kReturnVisitFeedback, {{"pageNo", std::to_string(pages_.page())}},
      first ? inquiry::screenOptions(overlay, true) : inquiry::requestOptions(overlay, true),
      {.success = [this](const nlohmann::json& result) { pageArrived(result); },
       .refusal = first ? kit::RequestHandler([](const nlohmann::json&) {})
                        : kit::RequestHandler(inquiry::showRefusal),
       .ending = [this] { classObj_->setIsShow(false); }});
}

void HuiFangFanKuiViewController::pageArrived(const nlohmann::json& result) {
  classObj_->setPageSize(service::integerValue(service::member(result, "pageSize")));
  // The rows are added to those already held, so the reload has to follow for the table to count
  // them.
  inquiry::appendPage(*classObj_, result, "appAnswerList");
  classObj_->tableClass()->tableObj()->reloadData();
  // Only an empty first page gives way to the no-data picture; an empty later page leaves the
  // earlier rows in place. The test must come before advance, which moves the cursor off the first
  // page.
  if (pages_.page() == list_pages::Cursor::kFirstPage && classObj_->ObjectArray().empty()) {
    classObj_->removeFromSuperview();
    showNoData(true);
  }
  // The cursor moves only when a page has arrived, so a request that brings no page leaves the
  // number unchanged.
  pages_.advance();
}

int HuiFangFanKuiViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return 1;
}

int HuiFangFanKuiViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  // The container is looked up by tag because the table may ask for its count while
  // addResultContainer is still running and classObj_ is not yet set. Without a container in the
  // view, as after an empty first page, the count is 0.
  auto container = std::dynamic_pointer_cast<UIViewClass>(view()->viewWithTag(777));
  return container ? static_cast<int>(container->ObjectArray().size()) : 0;
}

std::optional<double> HuiFangFanKuiViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return HuiFangFanKuiTableViewCell::kHeight;
}

platform::ui::TableViewCellPtr HuiFangFanKuiViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<HuiFangFanKuiTableViewCell>(
      table.dequeueReusableCell(HuiFangFanKuiTableViewCell::kIdentifier));
  if (!cell) cell = HuiFangFanKuiTableViewCell::fromInterfaceFile();
  const auto& row = inquiry::rowAt(*classObj_, static_cast<size_t>(path.row));
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto& content = *cell->contentView();
  // This colour goes on first and covers the caption too, so the caption's own colour has to
  // follow.
  inquiry::tintDirectLabels(content, "878b80");
  inquiry::tintLabels(content, 101, 101, "2258ce");
  inquiry::paintViews(content, 201, 201, "cccccc");
  policy_binding::bindLabels(content, row);
  // Only the exact text "Y" counts as handled; a missing member or another letter reads "未处理".
  const bool handled = service::textValue(service::member(row, "isHandler")) == "Y";
  cell->resultL()->setText(handled ? "已处理" : "未处理");
  return cell;
}

void HuiFangFanKuiViewController::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                          const platform::ui::IndexPath& path) {
  const auto& row = inquiry::rowAt(*classObj_, static_cast<size_t>(path.row));
  // The policy number is the only part of the row that the result request needs.
  netWork(service::textValue(service::member(row, "policyCode")));
}

void HuiFangFanKuiViewController::netWork(const std::string& policyCode) {
  // A refusal shows the server's text, a failure says why.
  requests_.send(service::codes::kReturnVisitResults, {{"inputStr", policyCode}},
                 inquiry::requestOptions(),
                 [this](const nlohmann::json& result) { resultArrived(result); });
}

void HuiFangFanKuiViewController::resultArrived(const nlohmann::json& result) {
  if (!policy_binding::codeIs200(result)) return;
  const auto& list = service::member(result, "resultList");
  // front() needs at least one element, so an empty list has to end here, with a message instead
  // of a popup.
  if (!list.is_array() || list.empty()) return kit::showAlert("未查询到详细信息");
  auto popup = HuiFangResultView::loadViewFormNib("HuiFangResultView");
  // Only the first result is shown, even when the list holds several; the popup is filled before
  // it appears.
  popup->initlizeControls(list.front());
  popup->show();
}
