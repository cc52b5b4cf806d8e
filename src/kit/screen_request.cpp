#include "kit/screen_request.h"

#include <functional>
#include <utility>

#include "kit/alerts.h"
#include "kit/net_activity.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "service/codec/json_values.h"
#include "service/request/main_thread.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/shared_instance.h"

namespace kit {

namespace {

constexpr const char* kNoNetwork = "无网络信号";

// Hides the request's overlay and reports the ending when the last callback
// holding it goes: after the answer or the failure has been handled, and
// also when the layer drops the request without calling back.
struct OverlayGuard {
  std::shared_ptr<NetActivity> overlay;
  std::function<void()> ending;
  void end() {
    if (auto shown = std::exchange(overlay, nullptr)) shown->hide(true);
    if (auto report = std::exchange(ending, nullptr)) report();
  }
  // No UI work here: a request the layer dropped ends its overlay through
  // the run loop while it runs, or not at all (at the application's end).
  ~OverlayGuard() {
    if (!overlay && !ending) return;
    platform::RunLoop::main().post([overlay = std::move(overlay), ending = std::move(ending)] {
      if (overlay) overlay->hide(true);
      if (ending) ending();
    });
  }
};

}  // namespace

void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestHandler success, RequestHandler refusal) {
  sendRequest(serviceCode, std::move(body), options,
              RequestCallbacks{.success = std::move(success), .refusal = std::move(refusal)});
}

void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestCallbacks callbacks) {
  if (!platform::Reachability::shared().isServerReachable()) {
    if (options.overlay) options.overlay->hide(true);
    showAlert(kNoNetwork);
    if (callbacks.ending) callbacks.ending();
    return;
  }
  auto guard = std::make_shared<OverlayGuard>();
  guard->ending = std::move(callbacks.ending);
  guard->overlay = options.overlay;
  if (!guard->overlay && !options.overlayText.empty())
    guard->overlay = NetActivity::initWithText(options.overlayText);
  // The layer shows and hides the session's current overlay.
  if (guard->overlay) SharedInstance::sharedInstance().setNetTip(guard->overlay);

  auto onAnswer = [guard, success = std::move(callbacks.success),
                   refusal = std::move(callbacks.refusal), fallback = options.fallbackText,
                   serverText = options.serverTextOnRefusal](const nlohmann::json& result,
                                                             bool ok) {
    if (guard->overlay) guard->overlay->hide(true);
    if (ok) {
      if (success) success(result);
    } else if (refusal) {
      refusal(result);
    } else {
      showAlertOr(serverText ? service::textValue(result) : std::string(), fallback);
    }
    guard->end();
  };
  auto onFailure = [guard, failure = std::move(callbacks.failure), text = options.failureText](
                       const std::string&, bool) {
    if (guard->overlay) guard->overlay->hide(true);
    if (!text.empty()) showAlert(text);
    if (failure) failure();
    guard->end();
  };
  guard.reset();  // the callbacks hold it now

  const std::string url = options.url.empty() ? mainRequestUrl() : options.url;
  auto& layer = NetWorkSharedInstance::sharedInstance();
  if (options.withCompletion)
    layer.networkWithRequestUrlStr(url, serviceCode, options.needUserId, options.needPassword,
                                   std::move(body), std::move(onAnswer), std::move(onFailure),
                                   [] {});
  else
    layer.networkWithRequestUrlStr(url, serviceCode, options.needUserId, options.needPassword,
                                   std::move(body), std::move(onAnswer), std::move(onFailure));
}

}  // namespace kit
