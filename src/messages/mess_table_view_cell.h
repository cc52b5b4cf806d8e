#pragma once

#include <memory>
#include <vector>

#include "kit/public_table_view_cell.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "service/records/message_records.h"

// The message card of the message list and of the pushed message: push
// time, a red dot at its right while the message is unread, at most two
// lines of text (the whole text where the row is made as tall as it), the
// pictures four a line and, in edit mode, the tick box at the right under
// the text and pictures.
class MessTableViewCell : public PublicTableViewCell {
 public:
  explicit MessTableViewCell(std::string reuseIdentifier = {});
  // The table's cell under the identifier, or a new one with rounded
  // corners, showing the message.
  // wholeText: every line of the text (the pushed message), not two.
  static std::shared_ptr<MessTableViewCell> forRow(platform::ui::TableView& table,
                                                   const std::string& identifier,
                                                   const std::shared_ptr<MessageVO>& message,
                                                   bool wholeText = false);

  void addView();
  void updateMessVo(const std::shared_ptr<MessageVO>& message);
  void showSelectButtonObj(bool edit);
  void onclickselect();

  const std::shared_ptr<MessageVO>& voObj() const { return voObj_; }
  void setVoObj(std::shared_ptr<MessageVO> message) { voObj_ = std::move(message); }
  const std::shared_ptr<platform::ui::Label>& pushTimeLabel() const { return pushTimeLabel_; }
  const std::shared_ptr<platform::ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::ui::Button>& Isselect() const { return isselect_; }
  // The unread mark: shown while the message is unread.
  const platform::ui::ViewPtr& unreadDot() const { return unreadDot_; }
  // The picture boxes of the message shown.
  const std::vector<platform::ui::ViewPtr>& pictureBoxes() const { return boxes_; }

 private:
  std::shared_ptr<platform::ui::Label> pushTimeLabel_;
  std::shared_ptr<platform::ui::Label> contentLabel_;
  std::shared_ptr<platform::ui::Button> isselect_;
  platform::ui::ViewPtr unreadDot_;
  std::shared_ptr<MessageVO> voObj_;
  std::vector<platform::ui::ViewPtr> boxes_;
  bool wholeText_ = false;
};
