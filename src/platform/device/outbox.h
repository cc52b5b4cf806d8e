#pragma once

#include <string>
#include <vector>

namespace platform::device {

// A message a person sent from one of the composers.
struct OutgoingMessage {
  enum class Kind { Text, Mail };
  Kind kind = Kind::Text;
  std::vector<std::string> recipients;
  std::vector<std::string> ccRecipients;
  std::vector<std::string> bccRecipients;
  std::string subject;
  std::string body;
  bool isHTML = false;
  std::vector<std::string> attachmentNames;
};

// Where sent messages go on this machine: a record, in order. Delivery can
// be made to fail (tests of a screen's failure handling).
class Outbox {
 public:
  static Outbox& shared();
  // False when delivery fails (the message is not kept).
  bool deliver(OutgoingMessage message);
  const std::vector<OutgoingMessage>& messages() const { return messages_; }
  void setDeliveryFails(bool fails) { deliveryFails_ = fails; }
  void reset();

 private:
  std::vector<OutgoingMessage> messages_;
  bool deliveryFails_ = false;
};

}  // namespace platform::device
