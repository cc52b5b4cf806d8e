#include "kit/request_presenter.h"

#include <memory>

#include "kit/alert_queue.h"
#include "kit/alerts.h"
#include "kit/net_activity.h"
#include "kit/request_overlays.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "service/request/sign_in_host.h"
#include "service/session/request_presenter.h"

namespace kit {

namespace {

class KitRequestPresenter : public RequestPresenter,
                            public platform::ui::AlertViewDelegate,
                            public std::enable_shared_from_this<KitRequestPresenter> {
 public:
  void showLayerAlert(const std::string& message) override {
    if (layerAlert_) return;  // one alert of the layer at a time
    layerAlert_ = std::make_shared<platform::ui::AlertView>(
        "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(shared_from_this()), "确定");
    queueAlert(layerAlert_);
  }
  void showAlert(const std::string& message) override { kit::showAlert(message); }
  void showOverlay(NetActivity& overlay) override {
    if (!overlay.isShowing()) overlay.show(true);  // one fade-in, however often asked
  }
  // The layer takes the session's overlay down at the end of every request;
  // one that a request still out holds stays (it comes down with the last
  // request that holds it).
  void hideOverlay(NetActivity& overlay) override {
    if (!request_overlays::held(overlay)) overlay.hide(true);
  }
  std::shared_ptr<SignInHost> signInHost() override {
    return std::dynamic_pointer_cast<SignInHost>(platform::ui::Application::shared().delegate());
  }
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int) override {
    if (layerAlert_.get() == &alert) layerAlert_.reset();
  }

 private:
  std::shared_ptr<platform::ui::AlertView> layerAlert_;
};

}  // namespace

void installRequestPresenter() {
  ::installRequestPresenter(std::make_shared<KitRequestPresenter>());
}

}  // namespace kit
