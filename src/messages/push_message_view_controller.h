#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui_navigation_extends.h"
#include "platform/ui/label.h"

// The screen of one pushed message, opened by a remote notification. Its
// view's load asks for the message ("5041" with "userId", "pageNo" and
// "messageId", overlay "获取中,请稍候"); refreshUpload asks again for the
// current id and shows the answer in place. For now it shows the messages'
// texts one under the other.
class PushMessageViewController : public UINavigationExtends {
 public:
  static constexpr const char* kLoadingText = "获取中,请稍候";

  void viewDidLoad() override;
  void refreshUpload();

  int64_t messageId() const { return messageId_; }
  void setMessageId(int64_t id) { messageId_ = id; }
  // The texts of the last answer's messages.
  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }

 private:
  void requestMessage();

  int64_t messageId_ = 0;
  int pageNo_ = 1;
  std::shared_ptr<platform::ui::Label> messageLabel_;
};
