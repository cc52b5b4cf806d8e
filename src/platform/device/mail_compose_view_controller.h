/*
 * Declares a composer for mail and the delegate that hears how it ended. The owner fills in the
 * message through the setters and registers a delegate; finished() later passes that delegate the
 * composer and a result. The delegate is held weakly, so its owner must keep it alive until then.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device/composer.h"

namespace platform::device {

class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeDelegate {
 public:
  virtual ~MailComposeDelegate() = default;
  // The empty default lets a delegate leave this out.
  virtual void mailComposeDidFinish(MailComposeViewController& /*composer*/,
                                    MailComposeResult /*result*/) {}
};

// The mail composer, presented by a screen: "新邮件" with recipients,
// copies, subject, message and attachments given before it shows.
class MailComposeViewController : public Composer {
 public:
  static constexpr const char* kTitle = "新邮件";
  // The setting canSendMail.
  static bool canSendMail();

  MailComposeViewController();
  void setToRecipients(std::vector<std::string> recipients) {
    setRecipients(std::move(recipients));
  }
  void setCcRecipients(std::vector<std::string> recipients);
  void setBccRecipients(std::vector<std::string> recipients);
  void setSubject(std::string subject);
  void setMessageBody(std::string body, bool isHTML);
  void addAttachmentData(std::string data, std::string mimeType, std::string fileName);
  const OutgoingMessage& message() const { return message_; }

  // Null when no delegate was set or it has since been destroyed, so callers test it; the returned
  // pointer keeps the delegate alive during the call.
  std::shared_ptr<MailComposeDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(std::weak_ptr<MailComposeDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 protected:
  void finished(bool sent, bool delivered) override;

 private:
  std::weak_ptr<MailComposeDelegate> delegate_;
};

}  // namespace platform::device
