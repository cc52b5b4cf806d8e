/*
 * Offers a text message through the composer or, where the device cannot send, through the
 * clipboard and an alert. The caller can tell the two apart by the result: a composer, or null.
 */
#include "kit/text_message_road.h"

#include "kit/alerts.h"
#include "platform/foundation/log.h"
#include "platform/ui/application.h"
#include "platform/ui/pasteboard.h"

namespace kit {

std::string unsentTextNotice() {
  return platform::ui::Application::cannotOpenText("sms:") + "，短信内容已复制";
}

std::shared_ptr<platform::device::MessageComposeViewController> offerTextMessage(
    platform::ui::ViewController& presenter, std::vector<std::string> recipients, std::string body,
    std::weak_ptr<platform::device::MessageComposeDelegate> delegate, bool animated,
    const std::string& outcome) {
  if (!platform::device::MessageComposeViewController::canSendText()) {
    // The number is a person's: only what happened is logged.
    platform::log("text message", "this device sends no texts; the text is on the clipboard");
    // Copied before the alert, whose words say that the text is already on the clipboard.
    platform::ui::Pasteboard::general().setString(body);
    // The outcome and the notice share one alert, joined by a comma; an empty outcome leaves the
    // notice alone.
    showAlert(outcome.empty() ? unsentTextNotice() : outcome + "，" + unsentTextNotice());
    return nullptr;
  }
  // Asked for before the composer is presented, so the outcome is not held back until the message
  // is done with.
  if (!outcome.empty()) showAlert(outcome);
  auto composer = std::make_shared<platform::device::MessageComposeViewController>();
  composer->setBody(std::move(body));
  composer->setRecipients(std::move(recipients));
  composer->setMessageComposeDelegate(std::move(delegate));
  presenter.presentViewController(composer, animated);
  return composer;
}

}  // namespace kit
