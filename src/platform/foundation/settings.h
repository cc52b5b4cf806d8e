#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Values the application would otherwise compile in. Each has a default
// (see settings.cpp); a "settings.json" object in the data folder overrides
// the defaults, and an environment variable overrides both: the key in upper
// snake case after "AGENT_" (serverBaseUrl -> AGENT_SERVER_BASE_URL). A
// value that cannot be used (a number out of its range, a blank envelope
// key or IV) is refused with a log line, once, and the default holds.
class Settings {
 public:
  static Settings& shared();

  // Forgets overrides and reads <dataDir>/settings.json when it exists; a
  // blank envelope key or IV is said at once.
  void load(const std::filesystem::path& dataDir);
  // Overrides one value for this process (tests, command-line flags).
  void set(const std::string& key, const std::string& value);
  void clearOverrides();

  // The effective text of a key; the empty text for an unknown key.
  std::string text(const std::string& key) const;
  // A number setting within its range (settings.cpp gives every number
  // setting one, below and above); `fallback` for a key without a range
  // or a default.
  double number(const std::string& key, double fallback = 0) const;
  bool flag(const std::string& key) const;

  static std::string environmentName(const std::string& key);

 private:
  // The text as given, before it is judged.
  std::string givenText(const std::string& key) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::string> fileValues_;
  std::map<std::string, std::string> overrides_;
};

namespace setting {
inline constexpr const char* kServerBaseUrl = "serverBaseUrl";
inline constexpr const char* kEnvelopeKeyText = "envelopeKeyText";
inline constexpr const char* kEnvelopeIv = "envelopeIv";
inline constexpr const char* kRequestTimeout = "requestTimeout";
inline constexpr const char* kAttachmentUserToken = "attachmentUserToken";
inline constexpr const char* kStoreLookupUrl = "storeLookupUrl";
inline constexpr const char* kStorePageHost = "storePageHost";
inline constexpr const char* kStoreAppId = "storeAppId";
inline constexpr const char* kWebPortalBaseUrl = "webPortalBaseUrl";
inline constexpr const char* kShareAppKey = "shareAppKey";
inline constexpr const char* kWeiboAppKey = "weiboAppKey";
inline constexpr const char* kWeiboAppSecret = "weiboAppSecret";
inline constexpr const char* kWeiboRedirectUrl = "weiboRedirectUrl";
inline constexpr const char* kWechatAppId = "wechatAppId";
inline constexpr const char* kWechatAppSecret = "wechatAppSecret";
inline constexpr const char* kAnalyticsAppKey = "analyticsAppKey";
inline constexpr const char* kAnalyticsChannel = "analyticsChannel";
inline constexpr const char* kBundleVersion = "bundleVersion";
inline constexpr const char* kShortVersion = "shortVersion";
inline constexpr const char* kScreenWidth = "screenWidth";
inline constexpr const char* kScreenHeight = "screenHeight";
inline constexpr const char* kScreenScale = "screenScale";
inline constexpr const char* kSystemVersion = "systemVersion";
// Device stand-ins: what this machine has and how the outside answers.
inline constexpr const char* kCameraAvailable = "cameraAvailable";
inline constexpr const char* kPhotoAlbumDir = "photoAlbumDir";
inline constexpr const char* kAddressBookAccess = "addressBookAccess";
inline constexpr const char* kCanSendText = "canSendText";
inline constexpr const char* kCanSendMail = "canSendMail";
inline constexpr const char* kPushAvailable = "pushAvailable";
inline constexpr const char* kWechatInstalled = "wechatInstalled";
inline constexpr const char* kShareOutcome = "shareOutcome";
inline constexpr const char* kShareErrorCode = "shareErrorCode";
// Where the media players send sound: "real" the machine's output, "fake"
// nowhere (headless runs, tests).
inline constexpr const char* kMediaOutputs = "mediaOutputs";
}  // namespace setting

}  // namespace platform
