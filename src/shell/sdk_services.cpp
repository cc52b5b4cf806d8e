#include "shell/sdk_services.h"

#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

namespace sdk_services {

namespace {
std::string setting(const char* key) {
  return platform::Settings::shared().text(key);
}
}  // namespace

void registerForRemoteNotifications(platform::ui::Application& app, unsigned types) {
  if (platform::ui::Device::current().systemVersionNumber() >= 8.0)
    platform::log("notification settings", std::to_string(types));
  app.registerForRemoteNotificationTypes(types);
}

void registerSharing() {
  platform::log("sharing", "register " + setting(platform::setting::kShareAppKey));
  platform::log("sharing", "connect Weibo " + setting(platform::setting::kWeiboAppKey) + " " +
                               setting(platform::setting::kWeiboRedirectUrl));
  platform::log("sharing", "connect WeChat " + setting(platform::setting::kWechatAppId));
  platform::log("sharing", "connect WeChat moments " + setting(platform::setting::kWechatAppId));
  platform::log("sharing", "connect SMS, mail");
}

bool handleSharingURL(const std::string& url, const std::string& sourceApplication) {
  platform::log("sharing url", url + " from " + sourceApplication);
  return false;
}

void startAnalytics() {
  platform::log("analytics", "start " + setting(platform::setting::kAnalyticsAppKey) +
                                 " policy 1 channel " +
                                 setting(platform::setting::kAnalyticsChannel));
}

}  // namespace sdk_services
