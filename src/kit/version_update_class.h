#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/load_new_app_tip_controller.h"
#include "platform/ui/alert_view.h"

namespace platform {
class HttpRequest;
}

// A screen that hosts a version check: it receives the result text of a
// user-started check ({"versionTitle": text}); screens that do not want it
// leave the default.
class VersionDelegate {
 public:
  virtual ~VersionDelegate() = default;
  virtual void updateData(const nlohmann::json& /*info*/) {}
};

// The store version check: asks the store's lookup service for the
// application's version and, when the store's is newer, lays the upgrade tip
// over the window. A silent check (the home screen's) shows nothing else; a
// user-started one (areUpdateNow) shows an overlay and every outcome.
class VersionUpdateClass : public LoadNewAppTipControllerDelegate,
                           public platform::ui::AlertViewDelegate,
                           public std::enable_shared_from_this<VersionUpdateClass> {
 public:
  static constexpr const char* kCheckingText = "检测中,请稍候";
  static constexpr const char* kNoNetworkText = "没有网络信号";
  static constexpr const char* kNoVersionText = "没有查找到版本信息";
  static constexpr const char* kLatestText = "已经是最新版本";
  static constexpr const char* kNetworkTroubleText = "网络信号出现问题";
  static constexpr double kLookupTimeout = 30;

  // Comparison results.
  enum Comparison { kStoreNewer = 1, kEqual = 2, kStoreOlder = 3, kNotComparable = 4 };

  // Stores the update flag, then looks the version up (Algorithms of the check).
  void checkVersion();
  void requestFinished(platform::HttpRequest& request);
  void requestFailed(platform::HttpRequest& request);
  // Opens the application's store page.
  void toUpgradeNewApp() override;
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // A version text split at "."; a text of exactly two parts gets a third
  // part "0".
  static std::vector<std::string> versionParts(const std::string& version);
  // 1 store newer, 2 equal, 3 store older, 4 when either list is missing
  // or has other than three parts. Parts compare by their leading digits.
  static int appStoreArr(const std::optional<std::vector<std::string>>& store,
                         const std::optional<std::vector<std::string>>& local);
  // "itms-apps://" + the store's page host + "/us/app/id" + id + "?mt=8".
  static std::string storePageUrl();
  // The last result text sent to a delegate in this process.
  static std::string lastResultText();

  bool areUpdateNow() const { return areUpdateNow_; }
  void setAreUpdateNow(bool value) { areUpdateNow_ = value; }
  std::shared_ptr<VersionDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VersionDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<LoadNewAppTipController>& loadTip() const { return loadTip_; }

 private:
  void showAlert(const std::string& message);

  bool areUpdateNow_ = false;
  std::weak_ptr<VersionDelegate> delegate_;
  std::shared_ptr<LoadNewAppTipController> loadTip_;
};
