/*
 * Loads the problem items of an application once, when the view loads, and shows them as a
 * one-section table. The request body is the shared answer held in resouceDic_, and a good reply
 * puts its "problemList" into resouceArr_, from which the row count, the cells and the selection
 * all read. Cells come from BaoDanProblemTableViewCell with their layout only; values, colours,
 * fonts and pictures are set here each time a row is shown. Choosing a row writes to the shared
 * answer and pushes the item's page, which sends that answer in turn.
 */
#include "policy/bao_dan_problem_table_view_controller.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "policy/bao_dan_problem_table_view_cell.h"
#include "policy/bao_dan_problem_view_controller.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_views.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

void BaoDanProblemTableViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("问题件列表");
  const auto screen = platform::ui::Screen::main().bounds();
  // The table starts 10 points down and is 10 shorter than the screen, so its bottom edge still
  // meets the screen's.
  tableV_ = std::make_shared<platform::ui::TableView>(
      Rect(0, 10, screen.width(), screen.height() - 10), platform::ui::TableViewStyle::Plain);
  tableV_->setOutletName("tableV");
  auto self = sharedAs<BaoDanProblemTableViewController>();
  // The table is owned by this controller, so it gets weak pointers back; strong ones would form a
  // cycle and keep both alive.
  tableV_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableV_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setBackgroundView(nullptr);
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableV_);

  // The list is this answer: when it fails, the failure state says why and
  // asks again.
  requests_.send(service::codes::kProblemItems, *resouceDic_, inquiry::screenOptions(),
                 {.success =
                      [this](const nlohmann::json& result) {
                        // Another code leaves resouceArr_ as it was, empty on the first load, so
                        // the no-data state below covers that case too.
                        if (policy_binding::codeIs200(result)) {
                          const auto& list = service::member(result, "problemList");
                          // A missing or non-array "problemList" becomes an empty array. The size
                          // is used as the row count, and a JSON object's size would count its
                          // members instead.
                          resouceArr_ = list.is_array() ? list : nlohmann::json::array();
                          tableV_->reloadData();
                        }
                        // No problem item: the list says so, not a blank.
                        showNoData(resouceArr_.empty());
                      },
                  .refusal = inquiry::showRefusal});
}

int BaoDanProblemTableViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return 1;
}

int BaoDanProblemTableViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(resouceArr_.size());
}

platform::ui::TableViewCellPtr BaoDanProblemTableViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // A reused cell still holds an earlier row's values, so the binding and styling below run for
  // new and reused cells alike.
  auto cell = table.dequeueReusableCell(BaoDanProblemTableViewCell::kIdentifier);
  if (!cell) cell = BaoDanProblemTableViewCell::fromInterfaceFile();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto& row = resouceArr_[static_cast<size_t>(path.row)];
  auto& content = *cell->contentView();
  policy_binding::bindLabels(content, row);
  for (const auto& view : content.subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) {
      // Value labels have the member name as restoration identifier and captions have none, which
      // is enough to pick the colour without a tag on each label.
      const bool named = !label->restorationIdentifier().empty();
      label->setTextColor(Color_Process::colorWithHexString(named ? "82877a" : "878b80"));
      label->setFont(platform::ui::Font::systemFont(12));
    } else if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(view)) {
      if (image->tag() == 101)
        image->setImage(inquiry::stretchable(" 客户服务_输入框", 17, 19));
      else
        image->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
    }
  }
  return cell;
}

std::optional<double> BaoDanProblemTableViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return BaoDanProblemTableViewCell::kHeight;
}

// The chosen "itemId" must be in the answer before the push, because the item page sends the same
// object when it loads. The write stays there after returning, and the next choice overwrites it.
void BaoDanProblemTableViewController::didSelectRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  (*resouceDic_)["itemId"] = service::member(resouceArr_[static_cast<size_t>(path.row)], "itemId");
  auto item = std::make_shared<BaoDanProblemViewController>();
  item->setResouceDic(resouceDic_);
  if (auto nav = navigationController()) nav->pushViewController(item, true);
}
