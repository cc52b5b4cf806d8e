#include "platform/device/outbox.h"

#include "platform/foundation/log.h"

namespace platform::device {

Outbox& Outbox::shared() {
  static Outbox* outbox = new Outbox;  // made on first use, never destroyed
  return *outbox;
}

bool Outbox::deliver(OutgoingMessage message) {
  if (deliveryFails_) return false;
  std::string to;
  for (const auto& r : message.recipients) to += (to.empty() ? "" : ", ") + r;
  // Kept here, not sent: the outbox stands in for a phone's.
  log(message.kind == OutgoingMessage::Kind::Text ? "text message put in the outbox"
                                                  : "mail put in the outbox",
      to);
  messages_.push_back(std::move(message));
  return true;
}

void Outbox::reset() {
  messages_.clear();
  deliveryFails_ = false;
}

}  // namespace platform::device
