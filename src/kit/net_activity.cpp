#include "kit/net_activity.h"

#include <algorithm>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/view_roles.h"
#include "platform/ui/window.h"

namespace {

std::vector<std::weak_ptr<platform::ui::View>>& liveViews() {
  static std::vector<std::weak_ptr<platform::ui::View>> views;  // main thread
  return views;
}

bool markedLive(const platform::ui::View& view) {
  auto& views = liveViews();
  std::erase_if(views, [](const auto& weak) { return weak.expired(); });
  return std::any_of(views.begin(), views.end(),
                     [&](const auto& weak) { return weak.lock().get() == &view; });
}

// The back item a bar shows: its left view, the screen's own item or the
// bar's back button (which the bar shows there and nowhere else).
const platform::ui::View* backItemOf(const platform::ui::NavigationBar& bar) {
  const auto left = bar.leftView();
  return left && left->showsItself() ? left.get() : nullptr;
}

// Whether a touch that lands on the view is a way out of the wait: the
// back item, a view kept live, or any item of the bar (barLive).
bool waysOut(const platform::ui::ViewPtr& hit, bool barLive) {
  for (auto view = hit; view; view = view->superview()) {
    if (markedLive(*view)) return true;
    if (auto* bar = dynamic_cast<const platform::ui::NavigationBar*>(view.get())) {
      if (barLive) return hit.get() != bar;
      const auto* back = backItemOf(*bar);
      return back && hit->isDescendantOf(back);
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<NetActivity> NetActivity::initWithText(const std::string& text,
                                                       const platform::ui::ViewPtr&) {
  auto overlay = prepare(text);
  overlay->show(true);
  return overlay;
}

std::shared_ptr<NetActivity> NetActivity::prepare(const std::string& text) {
  std::shared_ptr<platform::ui::View> window;
  if (auto delegate = platform::ui::Application::shared().delegate()) window = delegate->window();
  auto overlay = std::make_shared<NetActivity>(window);
  overlay->setLabelText(text);
  overlay->setRemoveFromSuperviewOnHide(true);
  overlay->setGraceTime(NetActivity::kMoment);
  if (window) window->addSubview(overlay);
  return overlay;
}

platform::ui::ViewPtr NetActivity::hitTest(platform::ui::Point point) {
  if (lookingBehind_) return nullptr;
  auto hit = ProgressOverlay::hitTest(point);
  auto parent = superview();
  if (!hit || !parent) return hit;
  // What the touch would reach without the overlay.
  lookingBehind_ = true;
  auto behind = parent->hitTest(transformToSuperview().apply(point));
  lookingBehind_ = false;
  return behind && waysOut(behind, leavesBarLive_) ? nullptr : hit;
}

namespace kit {

void keepLiveDuringWait(const platform::ui::ViewPtr& view) {
  if (!view) return;
  // A strip kept live is a tab strip to every judge of the screen too.
  view->setAccessibilityTraits(view->accessibilityTraits() |
                               platform::ui::kAccessibilityTraitTabBar);
  if (!markedLive(*view)) liveViews().push_back(view);
}

}  // namespace kit
