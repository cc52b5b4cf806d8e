#pragma once

#include <memory>
#include <vector>

#include "kit/public_table_view_cell.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "service/records/message_records.h"

// A favourite message: its type name and push time on top, the whole text
// below, the pictures four a line and, in edit mode, the tick box.
class CollectCell : public PublicTableViewCell {
 public:
  explicit CollectCell(std::string reuseIdentifier = {});

  void updateMessVo(const std::shared_ptr<MessageVO>& message);
  void showSelectButtonObj(bool edit);
  void onclickselect();

  const std::shared_ptr<MessageVO>& voObj() const { return voObj_; }
  void setVoObj(std::shared_ptr<MessageVO> message) { voObj_ = std::move(message); }
  const std::shared_ptr<platform::ui::Button>& Isselect() const { return isselect_; }
  const std::shared_ptr<platform::ui::Label>& pushTimelabel() const { return pushTimelabel_; }
  const std::shared_ptr<platform::ui::Label>& pushTimeValue() const { return pushTimeValue_; }
  const std::shared_ptr<platform::ui::Label>& contentValue() const { return contentValue_; }
  const std::vector<platform::ui::ViewPtr>& pictureBoxes() const { return boxes_; }

 private:
  std::shared_ptr<platform::ui::Button> isselect_;
  std::shared_ptr<platform::ui::Label> pushTimelabel_;
  std::shared_ptr<platform::ui::Label> pushTimeValue_;
  std::shared_ptr<platform::ui::Label> contentValue_;
  std::shared_ptr<MessageVO> voObj_;
  std::vector<platform::ui::ViewPtr> boxes_;
};
