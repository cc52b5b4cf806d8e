/*
 * Walks the windows' view trees into one back-to-front list and finds where the front layer starts
 * in it. ofScreen gathers the list first, then numbers the views and moves the start on at each
 * one that is modal or both spans its window and fills its area, so the last such view wins. The
 * queries read that snapshot and don't follow later changes to the tree.
 */
#include "platform/render/screen_layers.h"

#include <limits>

#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"

namespace platform::render {

using ui::Rect;
using ui::View;
using ui::ViewPtr;

namespace {

// The view's shown subviews, all the way down; a hidden view and what it
// holds are not on the screen.
void collectShownViews(View& view, std::vector<ViewPtr>& out) {
  if (!view.showsItself()) return;
  for (auto& sub : view.subviews()) {
    if (!sub->showsItself()) continue;
    // A parent goes in before its subviews, so its index is lower than theirs; the window the walk
    // starts from is not listed.
    out.push_back(sub);
    collectShownViews(*sub, out);
  }
}

}  // namespace

Rect onScreen(const View& view, const Rect& rect) {
  Rect r = view.convertRect(rect, nullptr);
  if (ui::Window* window = view.windowPtr()) {
    const ui::Point origin = window->frame().origin;
    r = r.offsetBy(origin.x, origin.y);
  }
  return r;
}

bool spansItsWindow(const View& view) {
  ui::Window* window = view.windowPtr();
  if (!window) return false;
  const Rect r = onScreen(view, view.bounds());
  const Rect w = window->frame();
  // In a window 400 by 800, a view 399 wide and 700 high passes; the intersection turns down one
  // that has slid sideways by more than a point.
  return r.width() >= w.width() - 1 && r.height() >= 0.85 * w.height() &&
         r.intersection(w).width() >= w.width() - 1;
}

bool fillsItsArea(const View& view) {
  if (view.backgroundColor().alpha >= 0.3) return true;
  auto* picture = dynamic_cast<const ui::ImageView*>(&view);
  return picture && picture->currentImage();
}

bool takesTouchesUpTheTree(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr())
    if (!v->isUserInteractionEnabled()) return false;
  return true;
}

ShownViews ShownViews::ofScreen() {
  ShownViews shown;
  for (auto& window : ui::Application::shared().windows()) collectShownViews(*window, shown.all_);
  for (size_t i = 0; i < shown.all_.size(); ++i) {
    const View& v = *shown.all_[i];
    shown.order_[&v] = i;
    if (v.accessibilityViewIsModal() || (spansItsWindow(v) && fillsItsArea(v))) {
      shown.frontIndex_ = i;
      shown.layer_ = &v;
    }
  }
  return shown;
}

std::vector<ViewPtr> ShownViews::front() const {
  return {all_.begin() + static_cast<ptrdiff_t>(frontIndex_), all_.end()};
}

bool ShownViews::isInFront(const View& view) const {
  const auto at = order_.find(&view);
  // With no covering layer frontIndex_ stays 0, so every listed view counts as in front.
  return at != order_.end() && at->second >= frontIndex_;
}

size_t ShownViews::orderOf(const View& view) const {
  const auto at = order_.find(&view);
  return at != order_.end() ? at->second : std::numeric_limits<size_t>::max();
}

}  // namespace platform::render
