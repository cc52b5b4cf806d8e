/*
 * Reduces how a text composition ended to one result and hands it to the delegate, if that still
 * exists.
 */
#include "platform/device/message_compose_view_controller.h"

#include "platform/foundation/settings.h"

namespace platform::device {

bool MessageComposeViewController::canSendText() {
  return Settings::shared().flag(setting::kCanSendText);
}

MessageComposeViewController::MessageComposeViewController()
    : Composer(OutgoingMessage::Kind::Text, kTitle) {}

void MessageComposeViewController::finished(bool sent, bool delivered) {
  // Cancelling is tested first, so `delivered` matters only for a sent message: sent but not
  // delivered gives Failed.
  const auto result = !sent       ? MessageComposeResult::Cancelled
                      : delivered ? MessageComposeResult::Sent
                                  : MessageComposeResult::Failed;
  if (auto d = messageComposeDelegate()) d->messageComposeDidFinish(*this, result);
}

}  // namespace platform::device
