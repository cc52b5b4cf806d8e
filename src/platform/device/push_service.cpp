/*
 * Registration, token storage and incoming payloads meet here, between the application object, the
 * secure store and the run loop. Registering fixes its outcome at once but reports it from a
 * posted task, so the delegate hears of it after the call has returned. The token is kept as
 * hexadecimal text and handed out as raw bytes.
 */
#include "platform/device/push_service.h"

#include <random>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"

namespace platform::device {

namespace {
constexpr size_t kTokenBytes = 32;

// Needs pairs of hexadecimal digits, since std::stoi throws on a pair that starts with none;
// deviceToken checks with isHexToken first. "0a" gives the byte 10.
std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

bool isHexToken(const std::string& text) {
  return text.size() == 2 * kTokenBytes &&
         text.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

std::string hexString(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Taken as unsigned: a negative char would index before the digits. The byte 0xAF gives "af".
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

PushService& PushService::shared() {
  static PushService* service = new PushService;  // made on first use, never destroyed
  return *service;
}

std::string PushService::deviceToken() {
  auto& store = SecureStore::standard();
  // A kept item that is not 64 lower-case digits counts as none: a new token is made and stored
  // over it.
  if (auto kept = store.item(kTokenItem); kept && isHexToken(*kept)) return fromHex(*kept);
  std::random_device random;
  std::string token;
  for (size_t i = 0; i < kTokenBytes; ++i) token += static_cast<char>(random() & 0xFF);
  store.setItem(kTokenItem, hexString(token));
  return token;
}

void PushService::registerForRemoteNotifications(unsigned types) {
  auto& app = ui::Application::shared();
  app.registerForRemoteNotificationTypes(types);
  const bool available = Settings::shared().flag(setting::kPushAvailable);
  const std::string token = available ? deviceToken() : std::string{};
  // The setting and token are captured now, while the delegate is looked up when the task runs, so
  // one set in between is still told.
  RunLoop::main().post([available, token] {
    auto& app = ui::Application::shared();
    auto delegate = app.delegate();
    if (!delegate) return;
    if (available)
      delegate->didRegisterForRemoteNotificationsWithDeviceToken(app, token);
    else
      delegate->didFailToRegisterForRemoteNotificationsWithError(
          app, "remote notifications are not available on this device");
  });
}

void PushService::deliverRemoteNotification(const nlohmann::json& payload) {
  auto& app = ui::Application::shared();
  if (app.applicationState() != ui::ApplicationState::Active && payload.is_object()) {
    const auto aps = payload.find("aps");
    if (aps != payload.end() && aps->is_object()) {
      const auto badge = aps->find("badge");
      // A badge of 3 is set; "3" or 2.5 leaves the icon as it is.
      if (badge != aps->end() && badge->is_number_integer())
        app.setApplicationIconBadgeNumber(badge->get<int>());
    }
  }
  if (auto delegate = app.delegate()) delegate->didReceiveRemoteNotification(app, payload);
}

ui::LaunchOptions PushService::launchOptionsFor(const nlohmann::json& payload) {
  ui::LaunchOptions options;
  options[ui::kLaunchOptionsRemoteNotification] = payload;
  return options;
}

}  // namespace platform::device
