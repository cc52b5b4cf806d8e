#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/uiview_class.h"
#include "platform/ui/table_view.h"
#include "service/records/message_records.h"

// What the message list, the favourites and the pushed message share: the
// container laid out alike (tag 20, the no-data picture as its empty state,
// a grouped table inset by 10 points), the records in its ObjectArray, one
// spacer row after each message row and one reuse identifier per row index.
namespace message_list {

inline constexpr int64_t kContainerTag = 20;

// The container (0, 0, W, H − 64) with its grouped table, the screen as
// delegate, added to the view.
std::shared_ptr<UIViewClass> makeContainer(platform::ui::View& view,
                                           std::weak_ptr<TableObjDelegate> screen);

// The record of a container entry (null for anything else).
std::shared_ptr<MessageVO> messageAt(const UIViewClass& container, size_t index);
size_t messageCount(const UIViewClass& container);
// A page's messages, save those the list already shows; how many were added.
size_t appendMessages(UIViewClass& container, const RecordList<MessageVO>& list);
void replaceMessages(UIViewClass& container, const RecordList<MessageVO>& list);
size_t pictureCount(const MessageVO& message);

// "%ld" of the id of every ticked record, in list order.
std::vector<std::string> selectedMessageIds(const UIViewClass& container);
// Takes the ticked records out of the list and their rows (2i and 2i + 1)
// out of the table, after the server has removed them: the list's next
// page is asked for from the page the removal touched.
void removeSelected(UIViewClass& container);
// Unticks every record.
void clearSelection(UIViewClass& container);

// The spacer row's cell under the identifier (made when the table has none).
platform::ui::TableViewCellPtr spacerCell(platform::ui::TableView& table,
                                          const std::string& identifier);
// The container's answer-handled signal: the table or the empty state by
// the count, first-load state over.
void announceUpdate(UIViewClass& container);

}  // namespace message_list
