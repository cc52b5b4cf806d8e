#pragma once

#include <memory>

#include "platform/device/composer.h"

namespace platform::device {

class MessageComposeViewController;

enum class MessageComposeResult { Cancelled, Sent, Failed };

class MessageComposeDelegate {
 public:
  virtual ~MessageComposeDelegate() = default;
  virtual void messageComposeDidFinish(MessageComposeViewController& /*composer*/,
                                       MessageComposeResult /*result*/) {}
};

// The text-message composer, presented by a screen: "新信息" with the
// recipients and the text given before it shows.
class MessageComposeViewController : public Composer {
 public:
  static constexpr const char* kTitle = "新信息";
  // The setting canSendText.
  static bool canSendText();

  MessageComposeViewController();
  // The delegate is not owned.
  std::shared_ptr<MessageComposeDelegate> messageComposeDelegate() const {
    return delegate_.lock();
  }
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 protected:
  void finished(bool sent, bool delivered) override;

 private:
  std::weak_ptr<MessageComposeDelegate> delegate_;
};

}  // namespace platform::device
