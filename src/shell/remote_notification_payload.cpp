/*
 * Turns push data into plain values: token bytes into text, and a payload into its alert text and
 * message id.
 */
#include "shell/remote_notification_payload.h"

#include "service/codec/json_values.h"

std::string deviceTokenText(const std::string& tokenBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < tokenBytes.size(); ++i) {
    // The bytes 01 AB 23 CD EF become "01ab23cd ef".
    if (i > 0 && i % 4 == 0) text += ' ';
    // Without the cast, a byte from 0x80 up could be negative and index kHex out of range.
    const auto byte = static_cast<unsigned char>(tokenBytes[i]);
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

std::string remoteNotificationAlertText(const nlohmann::json& payload,
                                        const std::string& fallback) {
  const nlohmann::json& alert = service::member(service::member(payload, "aps"), "alert");
  // An alert that is a plain string is passed over, and "content" is read instead.
  const nlohmann::json& source =
      alert.is_object() ? service::member(alert, "body") : service::member(payload, "content");
  std::string text = service::textValue(source);
  return text.empty() ? fallback : text;
}

int64_t remoteNotificationMessageId(const nlohmann::json& payload) {
  return service::integerValue(service::member(payload, "id"));
}
