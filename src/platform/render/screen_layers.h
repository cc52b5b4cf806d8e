#pragma once

// Which of the views on the screen a person has in front of them: every
// shown view in drawing order, and where the front layer starts.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform::render {

class ShownViews {
 public:
  // Every shown view of every visible window, back to front (the windows
  // lowest level first, as they are drawn).
  static ShownViews ofScreen();

  const std::vector<ui::ViewPtr>& all() const { return all_; }
  // The views of the front layer and those drawn in front of it.
  std::vector<ui::ViewPtr> front() const;
  bool isInFront(const ui::View& view) const;
  // Drawing order of a shown view; views not shown come last.
  size_t orderOf(const ui::View& view) const;
  // The front-most layer: a view that says it is modal, or one that covers
  // the whole screen and fills it (a screen laid over another, an alert's
  // dimming); null when nothing covers the screen.
  const ui::View* frontLayer() const { return layer_; }

 private:
  std::vector<ui::ViewPtr> all_;
  std::unordered_map<const ui::View*, size_t> order_;
  size_t frontIndex_ = 0;
  const ui::View* layer_ = nullptr;
};

// The view's rectangle in screen points (views are moved, not turned).
ui::Rect onScreen(const ui::View& view, const ui::Rect& rect);

// Whether the view spans its window across and (nearly) down.
bool spansItsWindow(const ui::View& view);

// Whether the view hides what lies behind it where it lies: a background
// of some body, or a picture.
bool fillsItsArea(const ui::View& view);

bool takesTouchesUpTheTree(const ui::View& view);

}  // namespace platform::render
