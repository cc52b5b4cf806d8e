#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device/outbox.h"
#include "platform/ui/navigation_controller.h"

namespace platform::ui {
class TextField;
class TextView;
}  // namespace platform::ui

namespace platform::device {

// What the text and mail composers share: a screen with the recipients (and
// for mail the copies and the subject) in fields, the message in a text
// view, and the bar buttons "Cancel" and "Send". A person may change every
// field before sending; what is sent goes to the outbox. The composer does
// not take itself off the screen: its delegate dismisses it.
class Composer : public ui::NavigationController {
 public:
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kSendTitle = "发送";
  // The address rows' captions, in the phone's language as the buttons are.
  static constexpr const char* kToCaption = "收件人:";
  static constexpr const char* kCcCaption = "抄送:";
  static constexpr const char* kSubjectCaption = "主题:";

  const std::vector<std::string>& recipients() const { return message_.recipients; }
  void setRecipients(std::vector<std::string> recipients);
  const std::string& body() const { return message_.body; }
  void setBody(std::string body);

  // The bar buttons' actions.
  void send();
  void cancel();
  bool hasFinished() const { return finished_; }

  // The fields of the screen (made with it).
  std::shared_ptr<ui::TextField> recipientsField() const;
  std::shared_ptr<ui::TextView> bodyView() const;

 protected:
  Composer(OutgoingMessage::Kind kind, std::string title);
  OutgoingMessage message_;
  // The outcome, once: sent (delivered or not) or cancelled.
  virtual void finished(bool sent, bool delivered) = 0;
  virtual void refresh();

 private:
  class Screen;
  std::shared_ptr<Screen> screen_;
  bool finished_ = false;
};

}  // namespace platform::device
