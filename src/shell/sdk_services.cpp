#include "shell/sdk_services.h"

#include "platform/device/analytics.h"
#include "platform/device/push_service.h"
#include "platform/device/share_service.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/ui/screen.h"

namespace sdk_services {

namespace {
std::string setting(const char* key) {
  return platform::Settings::shared().text(key);
}
}  // namespace

void registerForRemoteNotifications(unsigned types) {
  // From 8.0 on the user-notification settings come first; the device's
  // push service takes both steps in one.
  if (platform::ui::Device::current().systemVersionNumber() >= 8.0)
    platform::log("notification settings", std::to_string(types));
  platform::device::PushService::shared().registerForRemoteNotifications(types);
}

void registerSharing() {
  auto& sharing = platform::device::ShareService::shared();
  sharing.registerApp(setting(platform::setting::kShareAppKey));
  // The Weibo connector's key, secret and redirect address stay with the
  // SDK; only WeChat is ever used for sharing.
  platform::registerSecret(setting(platform::setting::kWeiboAppSecret));
  sharing.connect("SinaWeibo");
  sharing.connectWeChat(setting(platform::setting::kWechatAppId),
                        setting(platform::setting::kWechatAppSecret));
  sharing.connect("WeChatTimeline");
  sharing.connect("SMS");
  sharing.connect("Mail");
}

bool handleSharingURL(const std::string& url, const std::string& sourceApplication) {
  platform::log("sharing url", url + " from " + sourceApplication);
  return platform::device::ShareService::shared().handleOpenURL(url);
}

void startAnalytics() {
  platform::device::Analytics::shared().startWithAppKey(
      setting(platform::setting::kAnalyticsAppKey), setting(platform::setting::kAnalyticsChannel));
}

}  // namespace sdk_services
