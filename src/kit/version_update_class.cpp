/*
 * Looks up the store's version, compares it with the running one and reports the outcome.
 * checkVersion tests the network, puts up an overlay for a user-started check and sends the
 * request; requestFinished or requestFailed then hides the overlay and decides what to show. The
 * overlay and the last result text belong to the process, not to one check, so they outlive the
 * object that set them.
 */
#include "kit/version_update_class.h"

#include <limits>

#include "kit/alert_queue.h"
#include "kit/net_activity.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_request.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/view_controller.h"
#include "service/codec/json_values.h"
#include "service/session/shared_instance.h"

namespace {

// Shared by every check of the process: the overlay of the last
// user-started check and the last result text sent to a delegate.
std::shared_ptr<NetActivity>& checkOverlay() {
  static auto* overlay = new std::shared_ptr<NetActivity>;  // never destroyed
  return *overlay;
}
std::string& resultText() {
  static std::string* text = new std::string;  // made on first use, never destroyed
  return *text;
}

void hideCheckOverlay() {
  // The pointer is null until a user-started check has got past the network test.
  if (auto& overlay = checkOverlay()) overlay->hide(true);
}

// The leading digits of a part (0 when there are none), saturating.
long long leadingNumber(const std::string& part) {
  long long value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. With 922337203685477580 read
    // so far, a 7 still fits and gives exactly the maximum, while an 8 returns the maximum early.
    if (value > (std::numeric_limits<long long>::max() - digit) / 10)
      return std::numeric_limits<long long>::max();
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::vector<std::string> VersionUpdateClass::versionParts(const std::string& version) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find('.', start);
    // Empty parts are kept: "1.2." gives "1", "2" and "", and the last later compares as 0. A text
    // without a dot stays one part, which appStoreArr calls not comparable.
    parts.push_back(version.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() == 2) parts.push_back("0");
  return parts;
}

int VersionUpdateClass::appStoreArr(const std::optional<std::vector<std::string>>& store,
                                    const std::optional<std::vector<std::string>>& local) {
  if (!store || !local || store->size() != 3 || local->size() != 3) return kNotComparable;
  // The first differing part decides, and parts compare as numbers: 2.10.0 is newer than 2.9.5
  // because 10 is above 9, though as text "10" sorts before "9".
  for (size_t i = 0; i < 3; ++i) {
    const long long s = leadingNumber((*store)[i]);
    const long long l = leadingNumber((*local)[i]);
    if (s > l) return kStoreNewer;
    if (s < l) return kStoreOlder;
  }
  return kEqual;
}

std::string VersionUpdateClass::storePageUrl() {
  const auto& settings = platform::Settings::shared();
  return "itms-apps://" + settings.text(platform::setting::kStorePageHost) + "/us/app/id" +
         settings.text(platform::setting::kStoreAppId) + "?mt=8";
}

std::string VersionUpdateClass::lastResultText() {
  return resultText();
}

void VersionUpdateClass::showAlert(const std::string& message) {
  kit::queueAlert(std::make_shared<platform::ui::AlertView>("", message, weak_from_this(), "确定"));
}

void VersionUpdateClass::checkVersion() {
  // requestFinished reads this flag again, so turning it off while the request is out suppresses
  // the upgrade tip.
  SharedInstance::sharedInstance().setNeedGrade(true);
  const std::string lookup = platform::Settings::shared().text(platform::setting::kStoreLookupUrl);
  if (!platform::Reachability::shared().isReachable(lookup)) {
    if (areUpdateNow_) showAlert(kNoNetworkText);
    return;
  }
  // Comes after the network test, so the early return leaves no overlay behind. A delegate that is
  // not a view controller gives a null host.
  if (areUpdateNow_) {
    platform::ui::ViewPtr host;
    if (auto screen = std::dynamic_pointer_cast<platform::ui::ViewController>(delegate()))
      host = screen->view();
    checkOverlay() = NetActivity::initWithText(kCheckingText, host);
  }
  auto request = platform::HttpRequest::formPost(
      lookup, {{"id", platform::Settings::shared().text(platform::setting::kStoreAppId)}},
      platform::ByteCap::answers());
  request->timeout = kLookupTimeout;
  // The request does not keep the check alive, so its owner must hold it to get a result. If it is
  // gone by then, the callbacks still hide the overlay, which would otherwise stay up.
  std::weak_ptr<VersionUpdateClass> weak = weak_from_this();
  request->onFinished = [weak](platform::HttpRequest& r) {
    if (auto self = weak.lock())
      self->requestFinished(r);
    else
      hideCheckOverlay();
  };
  request->onFailed = [weak](platform::HttpRequest& r) {
    if (auto self = weak.lock())
      self->requestFailed(r);
    else
      hideCheckOverlay();
  };
  request->startAsynchronous();
}

void VersionUpdateClass::requestFinished(platform::HttpRequest& request) {
  hideCheckOverlay();
  const auto answer = service::parseJson(request.response().body);
  nlohmann::json results;
  if (answer) results = service::member(*answer, "results");
  // Covers an unreadable body, a missing or wrongly typed member and an empty list, so results[0]
  // below exists.
  if (!results.is_array() || results.empty()) {
    if (areUpdateNow_) showAlert(kNoVersionText);
    return;
  }
  const std::string storeVersion = service::textValue(service::member(results[0], "version"));
  const std::string localVersion = SharedInstance::sharedInstance().currentVersion();
  const int result = appStoreArr(versionParts(storeVersion), versionParts(localVersion));
  platform::log("store version",
                storeVersion + " local " + localVersion + " result " + std::to_string(result));
  if (result == kStoreNewer) {
    if (SharedInstance::sharedInstance().getNeedGrade()) {
      // The member keeps the tip alive after this method returns. The tip appears for silent and
      // user-started checks alike.
      loadTip_ = std::make_shared<LoadNewAppTipController>();
      loadTip_->setDelegate(shared_from_this());
      loadTip_->showTip();
    }
    return;
  }
  // The flag is read when the answer arrives, not when the check began.
  if (!areUpdateNow_) return;
  showAlert(kLatestText);
  // Stored before the delegate is told, so lastResultText already returns the new text inside
  // updateData.
  resultText() = kLatestText;
  if (auto host = delegate()) host->updateData({{"versionTitle", kLatestText}});
}

// A failure leaves the stored result text as it was and tells the delegate nothing.
void VersionUpdateClass::requestFailed(platform::HttpRequest& request) {
  hideCheckOverlay();
  if (areUpdateNow_) showAlert(kNetworkTroubleText);
  platform::log("store lookup failed", request.errorMessage());
}

void VersionUpdateClass::toUpgradeNewApp() {
  platform::ui::Application::shared().openURL(storePageUrl());
}

void VersionUpdateClass::clickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (alert.tag() == 100 && index == 0) toUpgradeNewApp();
}
