#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "limit_settings.h"
#include "local_file.h"
#include "log.h"

namespace platform {

namespace {

// The built-in values: the demo server on this machine, its envelope key,
// the read caps and the device's answers. The settings file overrides each.
const std::map<std::string, std::string>& defaults() {
  // Never destroyed: background work may read it while the process exits.
  static const auto* values = new std::map<std::string, std::string>{
      {setting::kServerBaseUrl, "http://127.0.0.1:18600"},
      {setting::kEnvelopeKeyText, "582039174658203917465820391746"},
      {setting::kEnvelopeIv, "93857261"},
      {setting::kRequestTimeout, "30"},
      {setting::kRequestDeadline, "60"},
      {setting::kMaxAnswerBytes, "16777216"},
      {setting::kMaxAnswerTextBytes, "67108864"},
      {setting::kMaxPageBytes, "8388608"},
      {setting::kMaxPictureBytes, "16777216"},
      {setting::kMaxPageElements, "10000"},
      {setting::kMaxPageLayoutSteps, "1000000000"},
      {setting::kMaxDocumentBytes, "67108864"},
      {setting::kMaxDownloadBytes, "536870912"},
      {setting::kAttachmentUserToken, "XVQ"},
      {setting::kStorePageHost, "store.local"},
      {setting::kStoreAppId, "1000000001"},
      {setting::kShareAppKey, "b3e1f9a0c7d5"},
      {setting::kWeiboAppKey, "8026159342"},
      {setting::kWeiboAppSecret, "7e1a55c0b94f2d86a3e07c19fb6240ad"},
      {setting::kWeiboRedirectUrl, "http://127.0.0.1:18600/share/callback"},
      {setting::kWechatAppId, "wxc41f0a96d2b738e5"},
      {setting::kWechatAppSecret, "e08b3c6f17a94d25b6c0e8f31a7d5942"},
      {setting::kAnalyticsAppKey, "9ad4e1b0c6f38257e4a0d9c1"},
      {setting::kAnalyticsChannel, "http://127.0.0.1:18600/channel/agentapp"},
      {setting::kBundleVersion, "7"},
      {setting::kShortVersion, "1.0.7"},
      {setting::kScreenWidth, "320"},
      {setting::kScreenHeight, "568"},
      {setting::kScreenScale, "2"},
      {setting::kSystemVersion, "8.0"},
      // No camera on this machine; the photo album is a folder ("" is
      // "<data folder>/Album"); contacts may be read; no texts can be sent
      // (a desktop has no phone: "1" stands in for a phone's composer and
      // its outbox); mails can be written; push registration succeeds;
      // WeChat is not there ("1" stands in for it: its shares then end as
      // shareOutcome says, "success", "fail" or "cancel", a refused share
      // with its error code).
      {setting::kCameraAvailable, "0"},
      {setting::kPhotoAlbumDir, ""},
      {setting::kAddressBookAccess, "granted"},
      {setting::kCanSendText, "0"},
      {setting::kCanSendMail, "1"},
      {setting::kPushAvailable, "1"},
      {setting::kWechatInstalled, "0"},
      {setting::kShareOutcome, "success"},
      {setting::kShareErrorCode, "-22003"},
      // Sound goes to the machine's audio output ("fake": nowhere).
      {setting::kMediaOutputs, "real"},
  };
  return *values;
}

// Addresses on the agent server's host: unless set on their own (override,
// environment or settings.json), the server's base address (as set)
// followed by the path.
const std::map<std::string, std::string>& derivedFromServer() {
  // Never destroyed: background work may read it while the process exits.
  static const auto* paths = new std::map<std::string, std::string>{
      {setting::kStoreLookupUrl, "/lookup"},
      {setting::kWebPortalBaseUrl, "/portal"},
  };
  return *paths;
}

// The values a number setting may take, below and above: outside them (or
// not a finite number) the default holds. Every number setting has its
// range here; the upper bounds keep a setting from asking for more than the
// application can carry (a screen of a billion points, a cap of a terabyte).
struct Range {
  double min, max;
};
const std::map<std::string, Range>& numberRanges() {
  constexpr double kMiB = 1 << 20;
  // Never destroyed: background work may read it while the process exits.
  static const auto* ranges = new std::map<std::string, Range>{
      {setting::kScreenWidth, {1, 4096}},
      {setting::kScreenHeight, {1, 4096}},
      {setting::kScreenScale, {0.1, 4}},
      {setting::kRequestTimeout, {0.001, 3600}},
      {setting::kRequestDeadline, {0.001, 3600}},
      {setting::kMaxAnswerBytes, {1, 32 * kMiB}},
      {setting::kMaxAnswerTextBytes, {1, 256 * kMiB}},
      {setting::kMaxPageBytes, {1, 16 * kMiB}},
      {setting::kMaxPictureBytes, {1, 64 * kMiB}},
      {setting::kMaxPageElements, {1, 100000}},
      {setting::kMaxPageLayoutSteps, {1, 1e12}},
      {setting::kMaxDocumentBytes, {1, 256 * kMiB}},
      {setting::kMaxDownloadBytes, {1, 4096 * kMiB}},
      {setting::kShareErrorCode, {-2147483648.0, 2147483647.0}},
  };
  return *ranges;
}

// Text settings that need a least length: the envelope's key and IV,
// without which no request can be made (triple DES takes a 24-byte key and
// an 8-byte IV). Blank text, white space only, counts as none.
size_t leastLength(const std::string& key) {
  if (key == setting::kEnvelopeKeyText) return 24;
  if (key == setting::kEnvelopeIv) return 8;
  return 0;
}

bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

std::mutex gRefusedMutex;
std::set<std::pair<std::string, std::string>> gRefused;

// Says once per value that it was refused, and why; a secret's value is
// not written out.
void logRefused(const std::string& key, const std::string& value, const std::string& why,
                bool secret = false) {
  {
    std::lock_guard lock(gRefusedMutex);
    if (!gRefused.insert({key, value}).second) return;
  }
  const std::string shown = secret ? key : key + " = \"" + value + "\"";
  log("setting refused", shown + " " + why + "; the default is used");
}

// The compiled-in default of a key ("" when it has none).
std::string defaultText(const std::string& key) {
  auto it = defaults().find(key);
  return it != defaults().end() ? it->second : std::string();
}

}  // namespace

Settings& Settings::shared() {
  static Settings* settings = new Settings;  // made on first use, never destroyed
  return *settings;
}

std::string Settings::environmentName(const std::string& key) {
  std::string name = "AGENT_";
  for (char c : key) {
    if (std::isupper(static_cast<unsigned char>(c))) name += '_';
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

void Settings::load(const std::filesystem::path& dataDir) {
  std::map<std::string, std::string> values;
  // Anything but a regular file of a store's size is refused (with a log
  // line) and the defaults hold.
  if (auto file = readLocalFile(dataDir / "settings.json", kMaxStoreFileBytes); file.read()) {
    auto json = nlohmann::json::parse(file.bytes, nullptr, false);
    if (json.is_object()) {
      for (auto& [key, value] : json.items()) {
        if (value.is_string())
          values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
          values[key] = value.dump();
      }
    }
  }
  {
    std::lock_guard lock(mutex_);
    fileValues_ = std::move(values);
    overrides_.clear();
  }
  // A value that cannot be used is said at start, not at its first use.
  for (const char* key : {setting::kEnvelopeKeyText, setting::kEnvelopeIv}) text(key);
}

void Settings::set(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  overrides_[key] = value;
}

void Settings::clearOverrides() {
  std::lock_guard lock(mutex_);
  overrides_.clear();
}

std::string Settings::text(const std::string& key) const {
  std::string value = givenText(key);
  if (const size_t least = leastLength(key); least > 0) {
    if (isBlank(value)) {
      logRefused(key, value, "is blank", true);
      return defaultText(key);
    }
    if (value.size() < least) {
      logRefused(key, value, "is shorter than " + std::to_string(least) + " bytes", true);
      return defaultText(key);
    }
  }
  return value;
}

std::string Settings::givenText(const std::string& key) const {
  {
    std::lock_guard lock(mutex_);
    if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  }
  if (const char* env = std::getenv(environmentName(key).c_str())) return env;
  {
    std::lock_guard lock(mutex_);
    if (auto it = fileValues_.find(key); it != fileValues_.end()) return it->second;
    if (auto it = defaults().find(key); it != defaults().end()) return it->second;
  }
  if (auto it = derivedFromServer().find(key); it != derivedFromServer().end()) {
    std::string base = text(setting::kServerBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + it->second;
  }
  return {};
}

double Settings::number(const std::string& key, double fallback) const {
  const std::string value = text(key);
  auto range = numberRanges().find(key);
  if (range == numberRanges().end()) {
    // A number without bounds is a number nothing holds back.
    logRefused(key, value, "has no range");
    return fallback;
  }
  char* end = nullptr;
  const double d = std::strtod(value.c_str(), &end);
  const bool read = end && end != value.c_str();
  if (read && std::isfinite(d) && d >= range->second.min && d <= range->second.max) return d;
  logRefused(key, value, "is out of range");
  // The compiled-in default, which lies in range.
  const std::string standard = defaultText(key);
  return standard.empty() ? fallback : std::strtod(standard.c_str(), nullptr);
}

bool Settings::flag(const std::string& key) const {
  const std::string value = text(key);
  return value == "1" || value == "true" || value == "yes" || value == "YES";
}

}  // namespace platform
