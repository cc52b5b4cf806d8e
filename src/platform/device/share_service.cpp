/*
 * Simulates sharing to WeChat: no request leaves here, and the outcome comes from the connection
 * state and the settings. Registering and connecting come first, or a share is refused. Each share
 * is recorded and logged, then its result is posted to the main run loop.
 */
#include "platform/device/share_service.h"

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform::device {

ShareService& ShareService::shared() {
  static ShareService* service = new ShareService;  // made on first use, never destroyed
  return *service;
}

void ShareService::registerApp(const std::string& appKey) {
  appKey_ = appKey;
}

void ShareService::connectWeChat(const std::string& appId, const std::string& appSecret) {
  weChatAppId_ = appId;
  // The secret stays with the SDK: it never reaches a log.
  registerSecret(appSecret);
  connect("WeChat");
}

// Names add up in call order; connecting twice lists a name twice.
void ShareService::connect(const std::string& connector) {
  connectors_.push_back(connector);
}

bool ShareService::isWeChatInstalled() const {
  return Settings::shared().flag(setting::kWechatInstalled);
}

// The first condition that holds decides, so a missing connection is reported even when the
// setting says "cancel". An outcome other than "cancel" or "fail", empty included, is a success.
void ShareService::share(SharePlatform platform, const ShareContent& content,
                         std::function<void(const ShareResult&)> done) {
  ShareResult result;
  const std::string outcome = Settings::shared().text(setting::kShareOutcome);
  auto fail = [&result](long code, const char* why) {
    result.code = code;
    result.message = why;
  };
  if (!isRegistered())
    fail(kShareErrorNotRegistered, "the sharing SDK is not registered");
  else if (weChatAppId_.empty())
    fail(kShareErrorNotConnected, "WeChat is not connected");
  else if (!isWeChatInstalled())
    fail(kShareErrorNotInstalled, "WeChat is not installed");
  else if (outcome == "cancel")
    result.state = ShareState::Cancel;
  else if (outcome == "fail")
    fail(static_cast<long>(Settings::shared().number(setting::kShareErrorCode)),
         "WeChat refused the share");
  else
    result.state = ShareState::Success;
  records_.push_back({platform, content, result});
  log("share", (platform == SharePlatform::WeChatSession ? "WeChat chat: " : "WeChat moments: ") +
                   content.title);
  // The task owns the callback and a copy of the result, as the local one is gone by then. Refused
  // shares answer this way too.
  RunLoop::main().post([done = std::move(done), result] {
    if (done) done(result);
  });
}

bool ShareService::handleOpenURL(const std::string& url) const {
  if (weChatAppId_.empty()) return false;
  return url.rfind(weChatAppId_ + "://", 0) == 0 || url.rfind(weChatAppId_ + ":", 0) == 0;
}

// Callbacks already posted still run, since they hold their own results.
void ShareService::reset() {
  appKey_.clear();
  weChatAppId_.clear();
  connectors_.clear();
  records_.clear();
}

}  // namespace platform::device
