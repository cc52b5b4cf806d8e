/*
 * Fills an outgoing mail message field by field and turns the way the composer ends into one
 * result for the delegate. The setters write into the inherited message_, which message() then
 * exposes.
 */
#include "platform/device/mail_compose_view_controller.h"

#include "platform/foundation/settings.h"

namespace platform::device {

bool MailComposeViewController::canSendMail() {
  return Settings::shared().flag(setting::kCanSendMail);
}

MailComposeViewController::MailComposeViewController()
    : Composer(OutgoingMessage::Kind::Mail, kTitle) {}

void MailComposeViewController::setCcRecipients(std::vector<std::string> recipients) {
  message_.ccRecipients = std::move(recipients);
  refresh();
}

void MailComposeViewController::setBccRecipients(std::vector<std::string> recipients) {
  message_.bccRecipients = std::move(recipients);
}

void MailComposeViewController::setSubject(std::string subject) {
  message_.subject = std::move(subject);
  refresh();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
  // Set before setBody(), so the flag already matches the new text when that call runs.
  message_.isHTML = isHTML;
  setBody(std::move(body));
}

void MailComposeViewController::addAttachmentData(std::string, std::string, std::string fileName) {
  message_.attachmentNames.push_back(std::move(fileName));
}

// Without sent, delivered is not looked at: (false, true) still gives Cancelled, while (true,
// false) gives Failed. Saved never comes from here.
void MailComposeViewController::finished(bool sent, bool delivered) {
  const auto result = !sent       ? MailComposeResult::Cancelled
                      : delivered ? MailComposeResult::Sent
                                  : MailComposeResult::Failed;
  if (auto d = mailComposeDelegate()) d->mailComposeDidFinish(*this, result);
}

}  // namespace platform::device
