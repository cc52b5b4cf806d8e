#pragma once

#include <cstdint>
#include <memory>

#include "messages/message_list_screen.h"

// The message a remote notification names: "5041" with "userId", "pageNo"
// and "messageId" (overlay "获取中,请稍候" on the first load), the answer's
// messages shown as message cards without tick boxes. refreshUpload asks
// again for the current id and the answer replaces the list.
class PushMessageViewController : public MessageListScreen {
 public:
  void viewDidLoad() override;
  void addClassView();
  void refreshUpload();

  void HttpRequest(UIViewClass& container) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {}

  int64_t messageId() const { return messageId_; }
  void setMessageId(int64_t id) { messageId_ = id; }
  const std::shared_ptr<MessageListResponseVO>& objResponse() const { return objResponse_; }

 protected:
  double messageRowHeight(const MessageVO& message) const override;
  platform::ui::TableViewCellPtr messageCell(platform::ui::TableView& table,
                                             const std::string& identifier,
                                             const std::shared_ptr<MessageVO>& message) override;

 private:
  void takeMessages(const nlohmann::json& result);
  std::shared_ptr<MessageListResponseVO> objResponse_;
  int64_t messageId_ = 0;
};
