/*
 * Lays out a screen's message container and works on the records kept in its ObjectArray.
 * Appending, replacing, counting and selecting all go through that one array, with messageAt
 * turning an untyped entry back into a record. Record i stands for table rows 2i and 2i + 1, so a
 * removal has to change the array and the table in step. The tick is kept in the record itself, as
 * "YES" or "NO" in checked, and a change to it shows once the table reloads.
 */
#include "messages/message_list_support.h"

#include <algorithm>

#include "kit/public_table_view_cell.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

namespace message_list {

std::shared_ptr<UIViewClass> makeContainer(platform::ui::View& view,
                                           std::weak_ptr<TableObjDelegate> screen) {
  const Rect bounds = platform::ui::Screen::main().bounds();
  auto container = UIViewClass::make(Rect(0, 0, bounds.width(), bounds.height() - 64));
  container->setTag(kContainerTag);
  auto holder = container->addTableClass(Rect(10, 0, bounds.width() - 20, bounds.height() - 64),
                                         platform::ui::TableViewStyle::Grouped);
  holder->setBackgroundColor(platform::ui::Color::clearColor());
  const auto& table = holder->tableObj();
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(platform::ui::Color::clearColor());
  table->setShowsVerticalScrollIndicator(false);
  // No message says so with the no-data picture, as the other lists do.
  container->addObjAlertobjView(AlertObject::showImagetitle("", ""));
  // Messages are told apart by their id: a page asked again after a
  // deletion adds only the messages not shown yet.
  container->setRowId([](const std::any& row) {
    // The pointer form of any_cast gives null on another type instead of throwing, so a foreign
    // entry or a null record gets an empty id.
    const auto* message = std::any_cast<std::shared_ptr<MessageVO>>(&row);
    return message && *message ? std::to_string((*message)->messageId) : std::string();
  });
  container->setDelegate(std::move(screen));
  view.addSubview(container);
  return container;
}

std::shared_ptr<MessageVO> messageAt(const UIViewClass& container, size_t index) {
  const auto* entry = container.objectInObjectArrayAtIndex(index);
  if (!entry) return nullptr;
  // The stored type must be exactly std::shared_ptr<MessageVO>; an entry holding another pointer
  // type gives null. The caller gets a shared pointer to the list's own record, so a change made
  // through it shows in the list.
  const auto* record = std::any_cast<std::shared_ptr<MessageVO>>(entry);
  return record ? *record : nullptr;
}

size_t messageCount(const UIViewClass& container) {
  // Entries of any type are counted, also those for which messageAt gives null, so a loop up to
  // this count still has to check each record.
  return container.ObjectArray().size();
}

size_t appendMessages(UIViewClass& container, const RecordList<MessageVO>& list) {
  std::vector<std::any> page;
  // Null records are left out here, so they never take up a pair of rows.
  for (const auto& message : list)
    if (message) page.emplace_back(message);
  return container.appendPage(std::move(page));
}

void replaceMessages(UIViewClass& container, const RecordList<MessageVO>& list) {
  // The old entries must go first: appending skips ids already in the list, so a fresh copy of a
  // shown message would otherwise be dropped. An empty list leaves the container empty.
  container.ObjectArray().clear();
  appendMessages(container, list);
}

size_t pictureCount(const MessageVO& message) {
  // The array check comes before size(), because a JSON string or number has size 1 and would
  // count as one picture.
  return message.pictureIds && message.pictureIds->is_array() ? message.pictureIds->size() : 0;
}

std::vector<std::string> selectedMessageIds(const UIViewClass& container) {
  std::vector<std::string> ids;
  for (size_t i = 0; i < messageCount(container); ++i) {
    auto message = messageAt(container, i);
    if (message && message->checked == "YES") ids.push_back(std::to_string(message->messageId));
  }
  return ids;
}

void removeSelected(UIViewClass& container) {
  std::vector<platform::ui::IndexPath> rows;
  auto& objects = container.ObjectArray();
  std::vector<std::any> kept;
  for (size_t i = 0; i < objects.size(); ++i) {
    auto message = messageAt(container, i);
    if (message && message->checked == "YES") {
      // Rows are numbered as they stand before the removal. With records A, B, C and B ticked, i
      // is 1, so rows 2 and 3 go and A and C are kept.
      rows.push_back({0, static_cast<int>(2 * i)});
      rows.push_back({0, static_cast<int>(2 * i + 1)});
    } else {
      kept.push_back(objects[i]);
    }
  }
  // The array is replaced before the table is told, so that a row count taken during the deletion
  // already matches the records left.
  objects = std::move(kept);
  const auto& table = container.tableClass()->tableObj();
  table->deleteRowsAtIndexPaths(rows, platform::ui::TableViewRowAnimation::Top);
  table->reloadData();
  // With nothing ticked no removal is reported to the container.
  if (!rows.empty()) container.rowsRemoved();
}

void clearSelection(UIViewClass& container) {
  for (size_t i = 0; i < messageCount(container); ++i)
    if (auto message = messageAt(container, i)) message->checked = "NO";
  container.tableClass()->tableObj()->reloadData();
}

platform::ui::TableViewCellPtr spacerCell(platform::ui::TableView& table,
                                          const std::string& identifier) {
  // A reused cell keeps the look it was given when made, so the identifier must not be shared with
  // another kind of cell.
  if (auto cell = table.dequeueReusableCell(identifier)) return cell;
  auto cell =
      std::make_shared<PublicTableViewCell>(platform::ui::TableViewCellStyle::Default, identifier);
  cell->contentView()->removeFromSuperview();
  cell->setBackgroundColor(platform::ui::Color::clearColor());
  auto background = std::make_shared<platform::ui::View>(Rect());
  background->setBackgroundColor(platform::ui::Color::clearColor());
  cell->setBackgroundView(background);
  PublicTableViewCell::getCornerRadiusView(*cell);
  return cell;
}

void announceUpdate(UIViewClass& container) {
  // Call this after ObjectArray has been changed, since the count decides what is shown.
  container.setIsShow(false);
}

}  // namespace message_list
