/*
 * Keeps one overlay slot per page and lets three parties clear it: the page itself, the screen's
 * departure observer and endPageOverlaysOf. The slot is shared, so they all see the overlay of the
 * latest start, while the list and the observer hold it weakly and do not prolong its life.
 */
#include "kit/page_overlay.h"

#include <utility>
#include <vector>

#include "kit/net_activity.h"
#include "platform/ui/view_controller.h"
#include "service/session/shared_instance.h"

namespace kit {

namespace {

void hideIfShowing(const std::shared_ptr<NetActivity>& overlay, bool animated) {
  if (overlay && overlay->isShowing()) overlay->hide(animated);
}

using OverlayPlace = std::weak_ptr<std::shared_ptr<NetActivity>>;

// Every screen's page overlays, for endPageOverlaysOf (main thread).
std::vector<std::pair<const platform::ui::ViewController*, OverlayPlace>>& pageOverlays() {
  static auto* all = new std::vector<std::pair<const platform::ui::ViewController*, OverlayPlace>>;
  return *all;  // never destroyed
}

}  // namespace

PageOverlay::PageOverlay(platform::ui::ViewController& screen)
    : overlay_(std::make_shared<std::shared_ptr<NetActivity>>()) {
  auto& all = pageOverlays();
  // Slots of destroyed pages are dropped here, so the list does not grow with each screen opened.
  std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
  all.emplace_back(&screen, overlay_);
  screen.addDepartureObserver([weak = std::weak_ptr(overlay_)] {
    if (auto overlay = weak.lock()) hideIfShowing(*overlay, false);
  });
}

void endPageOverlaysOf(const platform::ui::ViewController& screen) {
  // The owner's address is only compared, never dereferenced.
  for (const auto& [owner, place] : pageOverlays())
    if (auto overlay = place.lock(); overlay && owner == &screen) hideIfShowing(*overlay, false);
}

void PageOverlay::start(const std::string& text) {
  // Has to come before the slot is overwritten, or the previous overlay would stay up with nothing
  // here to hide it.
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
