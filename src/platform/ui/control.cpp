/*
 * Turns the touches a view receives into highlight changes and control-event bits, then runs the
 * stored actions whose mask shares a bit with them. A touch that begins while the control is
 * enabled starts tracking; later touches count only while tracking and otherwise go to View. The
 * flags and the highlight are updated before the actions run, so an action reads the new state.
 */
#include "platform/ui/control.h"

#include <algorithm>

namespace platform::ui {

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  // touchesMoved calls this on every move, so the early return keeps a finger resting inside from
  // asking for layout and drawing each time.
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

unsigned Control::state() const {
  unsigned s = kControlStateNormal;
  if (highlighted_) s |= kControlStateHighlighted;
  if (!enabled_) s |= kControlStateDisabled;
  if (selected_) s |= kControlStateSelected;
  return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
  hAlign_ = a;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
  vAlign_ = a;
  setNeedsLayout();
}

void Control::addAction(unsigned events, Action action, const void* owner) {
  if (action) actions_.push_back({events, std::move(action), owner});
}

void Control::removeTarget(const void* owner, unsigned events) {
  // An entry goes only when no event bit is left: one added for touch-down and touch-up-inside (1
  // | 64) and removed for 64 stays with 1.
  for (auto& e : actions_)
    if (!owner || e.owner == owner) e.events &= ~events;
  actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                [](const Entry& e) { return e.events == 0; }),
                 actions_.end());
}

size_t Control::actionCount(unsigned events) const {
  return static_cast<size_t>(std::count_if(
      actions_.begin(), actions_.end(), [&](const Entry& e) { return (e.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events) {
  auto keep = weak_from_this().lock();  // an action may take the control off screen
  // Actions may add or remove entries while they run, so the loop walks a copy; an action removed
  // meanwhile still runs in this round.
  auto entries = actions_;
  for (auto& e : entries)
    if (e.events & events) e.action(*this);
}

bool Control::isInsideWithSlop(Point p) const {
  return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

void Control::touchesBegan(const TouchList& touches, const Event& event) {
  if (!enabled_ || touches.empty()) return View::touchesBegan(touches, event);
  tracking_ = true;
  touchInside_ = true;
  setHighlighted(true);
  sendActionsForControlEvents(touches.front().tapCount > 1
                                  ? kControlEventTouchDown | kControlEventTouchDownRepeat
                                  : kControlEventTouchDown);
}

void Control::touchesMoved(const TouchList& touches, const Event& event) {
  if (!tracking_ || touches.empty()) return View::touchesMoved(touches, event);
  const bool inside = isInsideWithSlop(touches.front().locationInView(this));
  const bool wasInside = touchInside_;
  touchInside_ = inside;
  setHighlighted(inside);
  unsigned events = inside ? kControlEventTouchDragInside : kControlEventTouchDragOutside;
  // Crossing the edge adds a bit to the same send, so an action registered for both drag-outside
  // and drag-exit runs once, not twice.
  if (inside != wasInside)
    events |= inside ? kControlEventTouchDragEnter : kControlEventTouchDragExit;
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchList& touches, const Event& event) {
  if (!tracking_ || touches.empty()) return View::touchesEnded(touches, event);
  tracking_ = false;
  // The lift is judged by its own position, not by touchInside_ from the last move.
  const bool inside = isInsideWithSlop(touches.front().locationInView(this));
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(inside ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchList& touches, const Event& event) {
  if (!tracking_) return View::touchesCancelled(touches, event);
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace platform::ui
