#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/image.h"

namespace platform::device {

// Where a share goes: a WeChat chat, or the WeChat moments.
enum class SharePlatform { WeChatSession, WeChatTimeline };

// The thumbnail is a picture, or else the address of one (kept as given:
// the SDK fetches it itself).
struct ShareContent {
  std::string text;
  std::string title;
  std::string url;
  ui::ImagePtr thumbnail;
  std::string thumbnailUrl;
};

enum class ShareState { Success, Fail, Cancel };

// The error codes of a failed share, one per cause; a share that WeChat
// refuses carries the code of the setting shareErrorCode.
inline constexpr long kShareErrorNotRegistered = 10001;
inline constexpr long kShareErrorNotConnected = 10002;
inline constexpr long kShareErrorNotInstalled = 10003;

struct ShareResult {
  ShareState state = ShareState::Fail;
  long code = 0;        // the error code of a failure, else 0
  std::string message;  // the error's description: why it failed
};

struct ShareRecord {
  SharePlatform platform;
  ShareContent content;
  ShareResult result;
};

// The social-sharing SDK as the application uses it: registered at launch
// with the application key, its connectors named (only WeChat's is used),
// asked whether WeChat is installed (the setting wechatInstalled), and
// asked to share a text, title, link and thumbnail to a WeChat chat or the
// moments. Every share is recorded; its result comes on the main run loop:
// a failure when the SDK is not registered, WeChat is not connected or not
// installed, otherwise as the setting shareOutcome says ("success", "fail",
// "cancel"). A failure carries a numeric code with its description.
class ShareService {
 public:
  static ShareService& shared();

  void registerApp(const std::string& appKey);
  bool isRegistered() const { return !appKey_.empty(); }
  const std::string& appKey() const { return appKey_; }
  void connectWeChat(const std::string& appId, const std::string& appSecret);
  // Other connectors are remembered by name only.
  void connect(const std::string& connector);
  const std::vector<std::string>& connectors() const { return connectors_; }
  const std::string& weChatAppId() const { return weChatAppId_; }
  bool isWeChatInstalled() const;

  void share(SharePlatform platform, const ShareContent& content,
             std::function<void(const ShareResult&)> done);
  const std::vector<ShareRecord>& records() const { return records_; }

  // A URL another application hands back: WeChat's own (its scheme is the
  // WeChat application id) is the SDK's.
  bool handleOpenURL(const std::string& url) const;

  void reset();

 private:
  std::string appKey_;
  std::string weChatAppId_;
  std::vector<std::string> connectors_;
  std::vector<ShareRecord> records_;
};

}  // namespace platform::device
