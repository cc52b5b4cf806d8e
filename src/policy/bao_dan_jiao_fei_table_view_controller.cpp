/*
 * Shows the found policies as rows and opens the payment detail of the one tapped. Rows come from
 * the inherited list through rowAt(); a tap passes the row's policy code to netWork(), which sends
 * the request and pushes the detail screen when the answer arrives.
 */
#include "policy/bao_dan_jiao_fei_table_view_controller.h"

#include "kit/color_process.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "policy/bao_dan_jiao_fei_search_table_view_cell.h"
#include "policy/bao_dan_jiao_fei_view_controller.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_views.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

void BaoDanJiaoFeiTableViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保单缴费查询");
  const auto screen = platform::ui::Screen::main().bounds();
  addContainer(Rect(0, -10, screen.width(), screen.height() - 54),
               Rect(0, 0, screen.width(), screen.height() - 54));
}

platform::ui::TableViewCellPtr BaoDanJiaoFeiTableViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell(BaoDanJiaoFeiSearchTableViewCell::kIdentifier);
  if (!cell) cell = BaoDanJiaoFeiSearchTableViewCell::fromInterfaceFile();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto& content = *cell->contentView();
  // Colours every label directly in the cell, captions and values alike, on new and reused cells.
  for (const auto& view : content.subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view))
      label->setTextColor(Color_Process::colorWithHexString("878b80"));
  policy_binding::bindLabels(content, rowAt(path.row));
  inquiry::paintViews(content, 101, 101, "cccccc");
  return cell;
}

std::optional<double> BaoDanJiaoFeiTableViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return BaoDanJiaoFeiSearchTableViewCell::kHeight;
}

void BaoDanJiaoFeiTableViewController::didSelectRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  netWork(service::member(rowAt(path.row), "policyCode"));
}

void BaoDanJiaoFeiTableViewController::netWork(const nlohmann::json& policyCode) {
  // One shared body serves the request and the detail screen; the callback's own reference keeps
  // it until the answer comes.
  auto body = inquiry::share({{"policyCode", policyCode}});
  requests().send(service::codes::kPaymentDetail, *body, inquiry::requestOptions(),
                  {.success =
                       [this, body](const nlohmann::json& result) {
                         // An answer with any other code ends here without a message, and the list
                         // stays on screen.
                         if (!policy_binding::codeIs200(result)) return;
                         auto detail = std::make_shared<BaoDanJiaoFeiViewController>();
                         // The setters come before the push because the detail's viewDidLoad()
                         // reads these values; setIsSingle(false) makes it hide its search bar.
                         detail->setResouceDic(result);
                         detail->setParameterDic(body);
                         detail->setIsSingle(false);
                         if (auto nav = navigationController())
                           nav->pushViewController(detail, true);
                       },
                   .refusal = inquiry::showRefusal});
}
