/*
 * Shows a list of choices, posts the text of the one tapped and leaves the screen. The choices are
 * held as a JSON array whose size drives the row count, the bounds checks and the table's height.
 * Setting them does not refresh the table: that happens when the screen appears, so they belong in
 * place before then.
 */
#include "manage/info_list_view_controller.h"

#include "platform/foundation/notification_center.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "service/codec/json_values.h"

namespace {

// Used for both the row and the notification, so what is announced is exactly what was shown.
std::string choiceText(const nlohmann::json& choice) {
  return service::textValue(service::member(choice, "value"));
}

}  // namespace

void InfoListViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  // A table given through setMyListTable is kept, and is not added to the view here: its giver has
  // to place it.
  if (!myListTable_) {
    myListTable_ = std::make_shared<platform::ui::TableView>(platform::ui::Rect(14, 16, 293, 50));
    view()->addSubview(myListTable_);
  }
  auto self = sharedAs<InfoListViewController>();
  myListTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  myListTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
}

void InfoListViewController::setInfoDataArr(nlohmann::json choices) {
  // Anything but an array becomes an empty list; an object kept as it is would count its members
  // as rows.
  infoDataArr_ = choices.is_array() ? std::move(choices) : nlohmann::json::array();
}

void InfoListViewController::viewWillAppear(bool) {
  // Three choices give 50 + 3 * 35 = 155.
  const double height = static_cast<float>(50 + kRowHeight * infoDataArr_.size());
  myListTable_->setFrame(platform::ui::Rect(14, 16, 293, height));
  auto& layer = myListTable_->layer();
  layer.setCornerRadius(7);
  layer.setShadowRadius(7);
  layer.setBorderWidth(static_cast<float>(0.05));
  layer.setBorderColor(platform::ui::Color::blackColor());
  myListTable_->reloadData();
}

int InfoListViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(infoDataArr_.size());
}

platform::ui::TableViewCellPtr InfoListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell("Cell");
  if (!cell) {
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         "Cell");
    cell->textLabel()->setFont(platform::ui::Font::systemFont(15));
  }
  // A negative row turns into a huge size_t, so this one comparison covers both ends.
  if (static_cast<size_t>(path.row) < infoDataArr_.size())
    cell->textLabel()->setText(choiceText(infoDataArr_[path.row]));
  return cell;
}

std::optional<std::string> InfoListViewController::titleForHeaderInSection(platform::ui::TableView&,
                                                                           int) {
  return std::string("请选择");
}

std::optional<double> InfoListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> InfoListViewController::heightForHeaderInSection(platform::ui::TableView&,
                                                                       int) {
  // This 30 and the footer's 20 make up the 50 in viewWillAppear's height; change them together.
  return 30;
}

std::optional<double> InfoListViewController::heightForFooterInSection(platform::ui::TableView&,
                                                                       int) {
  return 20;
}

void InfoListViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                     const platform::ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // A row without a choice neither announces anything nor leaves the screen.
  if (static_cast<size_t>(path.row) >= infoDataArr_.size()) return;
  platform::NotificationCenter::defaultCenter().post(kChoiceNotification,
                                                     choiceText(infoDataArr_[path.row]));
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}
