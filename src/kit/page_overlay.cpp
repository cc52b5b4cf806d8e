#include "kit/page_overlay.h"

#include "kit/net_activity.h"
#include "service/session/shared_instance.h"

namespace kit {

void PageOverlay::start(const std::string& text) {
  finish(false);
  overlay_ = NetActivity::initWithText(text);
  SharedInstance::sharedInstance().setNetTip(overlay_);
}

void PageOverlay::finish(bool animated) {
  if (overlay_ && overlay_->isShowing()) overlay_->hide(animated);
}

}  // namespace kit
