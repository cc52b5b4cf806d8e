// Remote notifications: the device token, arriving payloads by application
// state, and the message screen they open.
#include "kit/alerts.h"
#include "messages/push_message_view_controller.h"
#include "platform/foundation/log.h"
#include "platform/foundation/weak_call.h"
#include "service/codec/json_values.h"
#include "service/session/shared_instance.h"
#include "shell/app_delegate.h"
#include "shell/remote_notification_payload.h"
#include "shell/tabbar_view_controller.h"

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::ui::Application&,
                                                                   const std::string& tokenBytes) {
  const std::string token = deviceTokenText(tokenBytes);
  SharedInstance::sharedInstance().setDeviceToken(token);  // masked in the log from here on
  platform::log("device token", token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(platform::ui::Application&,
                                                                   const std::string& error) {
  platform::log("remote notification registration failed", error);
}

// The application state decides what happens: inactive opens the message at once, active asks
// first through an alert, and in the background the payload is only logged and kept in
// notifiInfo_.
void AppDelegate::didReceiveRemoteNotification(platform::ui::Application& app,
                                               const nlohmann::json& payload) {
  notifiInfo_ = payload;
  platform::log("remote notification", service::compactJson(payload));
  const auto state = app.applicationState();
  if (state == platform::ui::ApplicationState::Inactive) {
    showRemoteNotificationController(notifiInfo_);
    return;
  }
  const std::string text = remoteNotificationAlertText(payload, kNotificationFallbackText);
  if (state != platform::ui::ApplicationState::Active) return;
  // The alert waits its turn behind any alert in front; it opens its own
  // message, whatever arrives meanwhile.
  auto alert = kit::showConfirm(
      text,
      platform::weakCall(
          shared_from_this(),
          [payload](AppDelegate& delegate) { delegate.showRemoteNotificationController(payload); }),
      {.confirmFirst = true});
  alert->setTag(kNotificationAlertTag);
}

void AppDelegate::showRemoteNotificationController(const nlohmann::json& payload) {
  if (!payload.is_object() || payload.empty()) return;
  const int64_t messageId = remoteNotificationMessageId(payload);
  // Tested at the moment of opening, not of arrival: an alert confirmed after the agent has signed
  // out opens nothing.
  if (!SharedInstance::sharedInstance().alreadyLanded()) return;
  auto stack = viewObj_ ? viewObj_->currentStack() : nullptr;
  if (!stack) return;
  auto top = stack->topViewController();
  // A message screen already on top is reused, so several notifications in a row leave one screen
  // to go back from. The id is set before refreshUpload() so that the reload works with the new
  // message.
  if (auto shown = std::dynamic_pointer_cast<PushMessageViewController>(top)) {
    shown->setMessageId(messageId);
    shown->setTitle(kMessageTitle);
    shown->refreshUpload();
    return;
  }
  pushObj_ = std::make_shared<PushMessageViewController>();
  pushObj_->setMessageId(messageId);
  pushObj_->setTitle(kMessageTitle);
  // The push goes through the top screen's own navigation controller, and through the tab's stack
  // only when that has no screen yet. A top screen without a navigation controller gets no push,
  // though pushObj_ already holds the new screen.
  if (auto nav = top ? top->navigationController() : stack) nav->pushViewController(pushObj_, true);
}
