/*
 * Shows the categories of a message type as a table and opens the message list of the one tapped.
 * viewDidLoad builds the table and then sends the request. An answer that passes takesAnswer
 * replaces messageList_ and reloads the table. The row methods read that raw JSON array directly,
 * so it has to stay an array, and the row number is the index into it.
 */
#include "messages/message_category_view_controllers.h"

#include "kit/color_process.h"
#include "kit/public_table_view_cell.h"
#include "messages/mess_age_view_controller.h"
#include "platform/foundation/log.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

constexpr const char* kCellId = "customcellId";

// The first row is tested first, so a single row gets the top picture. With three rows, 0, 1 and 2
// get the top, middle and bottom pictures.
std::string rowBackground(int row, int count) {
  if (row == 0) return "ContentTop.png";
  if (row == count - 1) return "ContentOff.png";
  return "ContentMiddle.png";
}

}  // namespace

// The code has to read as 200 both as a number and as text. An answer that meets only one of the
// two is not taken.
bool MyCustomerViewController::takesAnswer(const nlohmann::json& answer) const {
  return service::integerValue(service::member(answer, "code")) == 200 &&
         service::textValue(service::member(answer, "code")) == "200";
}

void MessageCategoryMenu::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  const Rect screen = platform::ui::Screen::main().bounds();
  tableObj_ = std::make_shared<platform::ui::TableView>(
      Rect(10, 0, screen.width() - 20, screen.height() - 64),
      platform::ui::TableViewStyle::Grouped);
  tableObj_->setDataSource(sharedAs<MessageCategoryMenu>());
  tableObj_->setDelegate(sharedAs<MessageCategoryMenu>());
  tableObj_->setBackgroundColor(platform::ui::Color::clearColor());
  tableObj_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableObj_->setShowsVerticalScrollIndicator(false);
  tableObj_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(tableObj_);
  // The request goes out last because takeCategories reloads tableObj_, which must exist by then.
  requestHttp();
}

void MessageCategoryMenu::requestHttp() {
  // The categories are the screen: while they are on their way it says it
  // waits (never a blank screen), and without them the failure state says
  // why.
  requests_.send(service::codes::kMessageCounts, {{"messageTypeId", messageTypeId_}},
                 {.overlayText = "获取中,请稍候", .withCompletion = true, .definesScreen = true},
                 {.success = [this](const nlohmann::json& result) { takeCategories(result); },
                  .refusal =
                      [](const nlohmann::json& message) {
                        // A refusal is only logged here, and messageList_ keeps what it held.
                        platform::log("message categories refused", message.dump());
                      }});
}

void MessageCategoryMenu::takeCategories(const nlohmann::json& result) {
  if (takesAnswer(result)) {
    const auto& list = service::member(result, "messageList");
    // Anything but an array becomes an empty one. A JSON object kept here would have its members
    // counted as rows, and indexing it by row number would throw.
    messageList_ = list.is_array() ? list : nlohmann::json::array();
    tableObj_->reloadData();
  } else {
    // The list from before stays, so whether the no-data state shows below depends on that list
    // and not on this answer.
    platform::log("message categories not taken", result.dump());
  }
  // An answer that leaves no category says so, rather than a blank menu.
  showNoData(messageList_.empty());
}

int MessageCategoryMenu::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(messageList_.size());
}

std::optional<double> MessageCategoryMenu::heightForRowAtIndexPath(platform::ui::TableView&,
                                                                   const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> MessageCategoryMenu::heightForHeaderInSection(platform::ui::TableView&, int) {
  return 5.0;
}

platform::ui::TableViewCellPtr MessageCategoryMenu::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // All rows share one identifier, so a reused cell may come from any other row. What differs by
  // row (the text, the background and the dot) is therefore set after the block that makes a new
  // cell.
  auto cell = table.dequeueReusableCell(kCellId);
  if (!cell) {
    auto made =
        std::make_shared<PublicTableViewCell>(platform::ui::TableViewCellStyle::Value1, kCellId);
    made->textLabel()->setFont(platform::ui::Font::systemFont(15));
    made->textLabel()->setTextColor(Color_Process::colorWithHexString("#897e72"));
    made->setBackgroundColor(platform::ui::Color::clearColor());
    auto dot = std::make_shared<platform::ui::ImageView>(Rect(2, 17, 10, 10));
    dot->setImage(platform::ui::Image::named("gengxin.png"));
    // The tag is how a reused cell's dot is found again, both when the row is filled and when it
    // is tapped.
    dot->setTag(kDotTag);
    dot->setHidden(true);
    made->addSubview(dot);
    cell = made;
  }
  const auto& category = messageList_.at(static_cast<size_t>(path.row));
  cell->textLabel()->setText(service::textValue(service::member(category, "messageTypeName")));
  auto background = std::make_shared<platform::ui::ImageView>(Rect());
  background->setImage(
      platform::ui::Image::named(rowBackground(path.row, static_cast<int>(messageList_.size()))));
  cell->setBackgroundView(background);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // Every category of the row's code decides; with unique codes, its own.
  const std::string type = service::textValue(service::member(category, "messageType"));
  if (auto dot = cell->viewWithTag(kDotTag)) {
    // The row's own category is among those compared, so at least one matches and the dot is set
    // each time, whatever a reused cell showed before.
    for (const auto& other : messageList_) {
      if (service::textValue(service::member(other, "messageType")) != type) continue;
      dot->setHidden(service::integerValue(service::member(other, "newMessageCount")) == 0);
    }
  }
  return cell;
}

void MessageCategoryMenu::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                  const platform::ui::IndexPath& path) {
  // The check has to come before the lookup: on a JSON array that is not const, operator[] beyond
  // the end grows the array with nulls.
  if (path.row < 0 || path.row >= static_cast<int>(messageList_.size())) return;
  const auto& category = messageList_[static_cast<size_t>(path.row)];
  auto list = std::make_shared<MessAgeViewController>();
  // The type and the title are set before the push, so the new screen has them when it loads.
  list->setMessageType(service::textValue(service::member(category, "messageType")));
  // The table may have no cell for the path. The title then comes from the record, the same field
  // the cell's text was filled from.
  auto cell = table.cellForRowAtIndexPath(path);
  list->setTitle(cell ? cell->textLabel()->text()
                      : service::textValue(service::member(category, "messageTypeName")));
  if (auto nav = navigationController()) nav->pushViewController(list, true);
  // Only the cell's dot changes. The count in messageList_ stays, and a later refill of the row
  // goes by that count.
  if (cell)
    if (auto dot = cell->viewWithTag(kDotTag)) dot->setHidden(true);
}
