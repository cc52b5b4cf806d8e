#include "kit/page_overlay.h"

#include "kit/net_activity.h"
#include "platform/ui/view_controller.h"
#include "service/session/shared_instance.h"

namespace kit {

namespace {

void hideIfShowing(const std::shared_ptr<NetActivity>& overlay, bool animated) {
  if (overlay && overlay->isShowing()) overlay->hide(animated);
}

}  // namespace

PageOverlay::PageOverlay(platform::ui::ViewController& screen)
    : overlay_(std::make_shared<std::shared_ptr<NetActivity>>()) {
  screen.addDepartureObserver([weak = std::weak_ptr(overlay_)] {
    if (auto overlay = weak.lock()) hideIfShowing(*overlay, false);
  });
}

void PageOverlay::start(const std::string& text) {
  finish(false);
  *overlay_ = NetActivity::initWithText(text);
  SharedInstance::sharedInstance().setNetTip(*overlay_);
}

void PageOverlay::finish(bool animated) {
  hideIfShowing(*overlay_, animated);
}

bool PageOverlay::showing() const {
  return *overlay_ && (*overlay_)->isShowing();
}

}  // namespace kit
