/*
 * Decides whether a screen's registered views are hidden, from what was last said of each and a
 * count of requests still out. show, asked and ended finish in apply, which sets each living view
 * afresh. Views are held weakly, so an entry keeps none alive.
 */
#include "kit/empty_state.h"

#include <algorithm>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/view_roles.h"

namespace kit {

void EmptyStates::show(const std::shared_ptr<platform::ui::View>& view, bool shown) {
  if (!view) return;
  std::erase_if(said_, [](const Said& s) { return s.view.expired(); });
  auto it = std::find_if(said_.begin(), said_.end(),
                         [&](const Said& s) { return s.view.lock() == view; });
  // A view gets one entry and its trait once; later calls only change the flag.
  if (it == said_.end()) {
    view->setAccessibilityTraits(view->accessibilityTraits() |
                                 platform::ui::kAccessibilityTraitEmptyState);
    it = said_.insert(said_.end(), Said{view, shown});
  }
  it->shown = shown;
  apply();
}

bool EmptyStates::said(const platform::ui::View& view) const {
  return std::any_of(said_.begin(), said_.end(),
                     [&](const Said& s) { return s.view.lock().get() == &view && s.shown; });
}

void EmptyStates::asked() {
  ++out_;
  asked_ = true;
  apply();
}

// Needs no apply: the request still counts as out until ended runs. The flag is never reset, so a
// later cancelled request lets earlier states return.
void EmptyStates::answered() {
  answered_ = true;
}

void EmptyStates::ended() {
  // Stops at 0: at -1 the next asked would bring the count to 0 and show empty states during that
  // request.
  out_ = std::max(0, out_ - 1);
  apply();
}

void EmptyStates::apply() {
  const bool may = mayShow();
  for (const auto& s : said_)
    if (auto view = s.view.lock()) view->setHidden(!(s.shown && may));
}

EmptyStates& emptyStates(platform::ui::ViewController& screen) {
  return screen.kept<EmptyStates>();
}

void showEmptyState(platform::ui::ViewController& screen,
                    const std::shared_ptr<platform::ui::View>& view, bool shown) {
  if (!view) return;
  emptyStates(screen).show(view, shown);
  if (auto* holder = view->superviewPtr(); holder && shown) holder->bringSubviewToFront(view);
}

EmptyStates* emptyStatesAround(const platform::ui::View& view) {
  for (const platform::ui::View* v = &view; v; v = v->superviewPtr())
    if (auto* screen = v->viewControllerPtr()) return &emptyStates(*screen);
  return nullptr;
}

}  // namespace kit
