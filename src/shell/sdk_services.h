#pragma once

#include <string>

// What start-up asks of the device's push service and of the sharing and
// analytics SDKs, in one place. Keys, secrets and addresses are settings.
namespace sdk_services {

// Registers for remote notifications of the types (badge, sound, alert):
// from 8.0 on the user-notification settings first, then the registration.
void registerForRemoteNotifications(unsigned types);
// Registers the sharing SDK with its application key and connects Weibo,
// WeChat chat, WeChat moments, SMS and mail, in that order.
void registerSharing();
// Hands a URL from another application to the sharing SDK.
bool handleSharingURL(const std::string& url, const std::string& sourceApplication);
// Starts the analytics SDK with its application key, report policy 1 and
// the channel id.
void startAnalytics();

}  // namespace sdk_services
