/*
 * Shows the rows of a progress search and opens the detail of the one tapped. The paging and the
 * stored rows belong to the base class; this code supplies the frame, the cells and the request
 * for a row. Cells and taps both read their row through rowAt, and a tap writes into the criteria
 * object that the search handed over.
 */
#include "policy/cheng_bao_tabke_view_controller.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "policy/bao_dan_detail_view_controller.h"
#include "policy/cheng_bao_status_table_view_cell.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_views.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

void ChengBaoTabkeViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("承保进度");
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  const auto screen = platform::ui::Screen::main().bounds();
  const Rect frame(0, 0, screen.width(), screen.height() - 64);
  // The container and the table inside it get the same frame.
  addContainer(frame, frame);
}

platform::ui::TableViewCellPtr ChengBaoTabkeViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell(ChengBaoStatusTableViewCell::kIdentifier);
  // The queue is empty until cells have scrolled out of sight, so the first ones are built here.
  if (!cell) cell = ChengBaoStatusTableViewCell::fromInterfaceFile();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto& content = *cell->contentView();
  // Colours and images are set on each pass, for new and reused cells alike, so the cell needs no
  // setup of its own for them.
  inquiry::tintLabels(content, 1, 2, "82877a");
  inquiry::tintLabels(content, 11, 11, "888888");
  inquiry::tintLabels(content, 21, 21, "d46d19");
  inquiry::tintLabels(content, 31, 34, "777d6f");
  if (auto frame = std::dynamic_pointer_cast<platform::ui::ImageView>(content.viewWithTag(41)))
    frame->setImage(inquiry::stretchable(" 客户服务_输入框", 17, 19));
  inquiry::paintViews(content, 51, 53, "cccccc");
  // The row's values replace whatever a reused cell showed before.
  policy_binding::bindLabels(content, rowAt(path.row));
  return cell;
}

std::optional<double> ChengBaoTabkeViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return ChengBaoStatusTableViewCell::kHeight;
}

void ChengBaoTabkeViewController::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                          const platform::ui::IndexPath& path) {
  const auto& row = rowAt(path.row);
  // This is the list's own criteria object, not a copy. "sendCode" stays in it after the request
  // and is overwritten by the next row tapped, while the search members, "pageNo" among them, go
  // out with the detail request too.
  const auto& criteria = resouceDic();
  (*criteria)["sendCode"] = service::member(row, "sendCode");
  requests().send(service::codes::kApplicationDetail, *criteria, inquiry::requestOptions(),
                  {.success =
                       [this, criteria](const nlohmann::json& result) {
                         // The detail is created only once the answer is here, so a refusal leaves
                         // the user on the list.
                         auto detail = std::make_shared<BaoDanDetailViewController>();
                         detail->setIsSingle(false);
                         detail->setResouceDic(inquiry::share(result));
                         // The detail receives the same criteria object that this list goes on
                         // using.
                         detail->setParameterDic(criteria);
                         if (auto nav = navigationController())
                           nav->pushViewController(detail, true);
                       },
                   .refusal = inquiry::showRefusal});
}
