#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/application.h"

namespace platform::device {

// The platform's remote notifications. Registering records the kinds asked
// for on the application and then, at the next turn of the run loop, hands
// the device token to the application delegate's registration callback (or
// its failure callback when the setting pushAvailable is off). The token is
// 32 random bytes made once and kept in the secure store. Notifications
// come in through deliverRemoteNotification (tests inject payloads there).
class PushService {
 public:
  static constexpr const char* kTokenItem = "PushDeviceToken";

  static PushService& shared();

  void registerForRemoteNotifications(unsigned types);
  // The raw bytes of this device's token, made on first use.
  std::string deviceToken();
  // A notification's payload ({"aps": {"alert": ..., "badge": n}, ...}) to
  // the application delegate; while the application is not active the
  // payload's badge is put on the icon first, as the platform does.
  void deliverRemoteNotification(const nlohmann::json& payload);
  // The launch options of an application started from a notification.
  static ui::LaunchOptions launchOptionsFor(const nlohmann::json& payload);
};

// Lower-case hexadecimal of bytes (a token for a log line or a request).
std::string hexString(const std::string& bytes);

}  // namespace platform::device
