/*
 * Follows one drag and works out its translation and velocity, while moving the recognizer through
 * its states. The touch handlers record a start, a previous and a current point in window
 * coordinates, with the times of the last two reports. The queries convert those points to a
 * view's coordinates only when asked. A second touch-down does not move the start, since tracking
 * lasts until reset clears the drag.
 */
#include "platform/ui/pan_gesture_recognizer.h"

#include <cmath>

#include "platform/ui/view.h"

namespace platform::ui {

// Converts both ends and subtracts, so that the view's own position cancels out of the distance.
Point PanGestureRecognizer::windowDelta(Point from, Point to, const View* view) const {
  if (!view) return {to.x - from.x, to.y - from.y};
  const Point a = view->convertPointFrom(from, nullptr);
  const Point b = view->convertPointFrom(to, nullptr);
  return {b.x - a.x, b.y - a.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
  return windowDelta(start_, current_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  // Moves the start so that the travel from it reads `translation`.
  const Point now = translationInView(view);
  // The start is kept in window points, so the correction is divided by the view's units per
  // window point: at a scale of 2, a reading of 60 set to 0 moves the start by 30.
  const Point unit = windowDelta({0, 0}, {1, 1}, view);
  const double sx = unit.x != 0 ? unit.x : 1, sy = unit.y != 0 ? unit.y : 1;
  start_.x += (now.x - translation.x) / sx;
  start_.y += (now.y - translation.y) / sy;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  const double dt = currentTime_ - previousTime_;
  if (dt <= 0) return {};
  const Point d = windowDelta(previous_, current_, view);
  return {d.x / dt, d.y / dt};
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  if (touches.empty() || tracking_) return;
  tracking_ = true;
  // With all points and times equal, translation and velocity read zero until the first move.
  start_ = current_ = previous_ = touches.front().locationInWindow;
  currentTime_ = previousTime_ = touches.front().timestamp;
}

void PanGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event) {
  GestureRecognizer::touchesMoved(touches, event);
  if (touches.empty()) return;
  // The last report is saved before the new one overwrites it, or the velocity would find no
  // travel.
  previous_ = current_;
  previousTime_ = currentTime_;
  current_ = touches.front().locationInWindow;
  currentTime_ = touches.front().timestamp;
  switch (state()) {
    case GestureState::Possible:
      if (std::hypot(current_.x - start_.x, current_.y - start_.y) > kHysteresis)
        setState(GestureState::Began);
      break;
    case GestureState::Began:
    case GestureState::Changed:
      setState(GestureState::Changed);
      break;
    default:
      break;
  }
}

void PanGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
  GestureRecognizer::touchesEnded(touches, event);
  // The lift moves the point but not the clock, so lastMoveTime still tells the last move.
  if (!touches.empty()) current_ = touches.front().locationInWindow;
  if (state() == GestureState::Began || state() == GestureState::Changed)
    setState(GestureState::Ended);
  else if (state() == GestureState::Possible)
    setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  tracking_ = false;
  start_ = current_ = previous_ = {};
  currentTime_ = previousTime_ = 0;
}

}  // namespace platform::ui
