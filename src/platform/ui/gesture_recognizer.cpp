/*
 * Carries one touch from its beginning to its end or cancellation, past the recognizers of the hit
 * view and its ancestors and then to the hit view itself. The session gathers the recognizers in
 * began() and feeds them each phase before the view, which hears no more once a recognizer that
 * cancels view touches has recognised. A recognizer leaves Possible through setState(), which asks
 * the session for permission and enters it in recognized_, the list later candidates are judged
 * against. Session and recognizer point at each other, so finish() and the destructor clear the
 * recognizer's side.
 */
#include "platform/ui/gesture_recognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/control.h"
#include "platform/ui/touch_session.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform::ui {

GestureRecognizer::GestureRecognizer(Action action) {
  addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action) {
  // An empty function is dropped, because calling it from setState() would throw.
  if (action) actions_.push_back(std::move(action));
}

std::shared_ptr<View> GestureRecognizer::view() const {
  if (!view_) return nullptr;
  // The result is also null when no shared_ptr owns the view any more, as during its destruction.
  return std::static_pointer_cast<View>(view_->weak_from_this().lock());
}

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  // A recognizer disabled while still Possible keeps that state and calls nothing; mayBegin() then
  // refuses it if the gesture completes later in the same touch.
  if (!enabled && state_ != GestureState::Possible) setState(GestureState::Cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (touches_.empty()) return {};
  return touches_.front().locationInView(view);
}

void GestureRecognizer::rememberTouches(const TouchList& touches) {
  for (const auto& t : touches) {
    // Touches are matched by id, so a finger counts once however many phases it reports. A lifted
    // finger stays in the list until reset(), which lets actions run at the end still read its
    // location and the number of touches.
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& mine) { return mine.id == t.id; });
    if (it == touches_.end())
      touches_.push_back(t);
    else
      *it = t;
  }
}

void GestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
  rememberTouches(touches);
}
void GestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
  rememberTouches(touches);
}
void GestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
  rememberTouches(touches);
}
void GestureRecognizer::touchesCancelled(const TouchList& touches, const Event&) {
  rememberTouches(touches);
  // A gesture under way reports Cancelled to its actions, while one not yet recognised fails
  // silently. Ended and Failed stay as they are.
  if (state_ == GestureState::Began || state_ == GestureState::Changed)
    setState(GestureState::Cancelled);
  else if (state_ == GestureState::Possible)
    setState(GestureState::Failed);
}

void GestureRecognizer::reset() {
  state_ = GestureState::Possible;
  touches_.clear();
}

bool GestureRecognizer::mayBegin() {
  if (!enabled_) return false;
  if (auto d = delegate_.lock(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
  if (view_ && !view_->gestureRecognizerShouldBegin(*this)) return false;
  if (session_ && !session_->allows(*this)) return false;
  return true;
}

void GestureRecognizer::setState(GestureState state) {
  // Only the first step out of Possible needs permission; going on from Began to Changed or Ended
  // does not. A refusal writes Failed directly and calls no action.
  if (state_ == GestureState::Possible &&
      (state == GestureState::Began || state == GestureState::Ended)) {
    if (!mayBegin()) {
      state_ = GestureState::Failed;
      return;
    }
    // Entered before the actions run, so the session already counts this recognizer when another
    // one asks to begin.
    if (session_) session_->didRecognize(*this);
  }
  state_ = state;
  if (state == GestureState::Began || state == GestureState::Changed ||
      state == GestureState::Ended || state == GestureState::Cancelled) {
    auto keep = weak_from_this().lock();  // an action may remove the recognizer
    // The loop runs over a copy, since an action may add or remove targets and so invalidate
    // iterators into actions_.
    auto actions = actions_;
    for (auto& action : actions) action(*this);
  }
}

// ---- Tap

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  if (!touches.empty()) start_ = touches.front().locationInWindow;
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event) {
  GestureRecognizer::touchesMoved(touches, event);
  if (state() != GestureState::Possible || touches.empty()) return;
  const Point p = touches.front().locationInWindow;
  // This is the straight distance from the start, in window coordinates, so a view that moves
  // under a still finger does not spoil the tap. A shift of 6 and 8 points makes exactly 10 and
  // still passes.
  if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement)
    setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
  GestureRecognizer::touchesEnded(touches, event);
  if (state() != GestureState::Possible || touches.empty()) return;
  if (static_cast<int>(numberOfTouches()) < numberOfTouchesRequired()) {
    setState(GestureState::Failed);
    return;
  }
  // Too low a tap count leaves the state at Possible. With two taps required, the first touch
  // arrives with count 1 and is failed by finish(); the second is reset by began() and ends with
  // count 2.
  if (touches.front().tapCount >= numberOfTapsRequired()) setState(GestureState::Ended);
}

void TapGestureRecognizer::touchesCancelled(const TouchList& touches, const Event& event) {
  GestureRecognizer::touchesCancelled(touches, event);
}

void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  start_ = {};
}

// ---- The touch sequence

TouchSession::TouchSession(std::shared_ptr<Window> window, std::shared_ptr<View> hitView,
                           Touch touch)
    : window_(std::move(window)),
      hitView_(std::move(hitView)),
      touch_(std::move(touch)),
      beganAt_(touch_.locationInWindow) {}

TouchSession::~TouchSession() {
  // A newer session may have taken the recognizer over in its began(), and that link must survive.
  for (auto& r : recognizers_)
    if (r->session_ == this) r->session_ = nullptr;
}

Event TouchSession::event() const {
  return Event{touch_.timestamp, {touch_}};
}

void TouchSession::began() {
  // The walk goes from the hit view outwards, so inner recognizers are fed first and get the first
  // chance to claim the touch.
  for (View* v = hitView_.get(); v; v = v->superviewPtr()) {
    for (auto& r : v->gestureRecognizers()) {
      if (!r->isEnabled()) continue;
      if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, touch_))
        continue;
      // Clears the outcome of the previous sequence, since finish() leaves recognizers in their
      // last state.
      r->reset();
      r->session_ = this;
      recognizers_.push_back(r);
    }
  }
  const Event e = event();
  for (auto& r : recognizers_) r->touchesBegan({touch_}, e);
  cancelViewTouchesIfClaimed();
  // When a recognizer claims the touch at once, the view never hears of it, and so needs no
  // cancellation either.
  if (!viewCancelled_) hitView_->touchesBegan({touch_}, e);
}

void TouchSession::advance(Point location, double timestamp, TouchPhase phase) {
  // The old location must be saved before the next line overwrites it.
  touch_.previousLocationInWindow = touch_.locationInWindow;
  touch_.locationInWindow = location;
  touch_.timestamp = timestamp;
  touch_.phase = phase;
  const Event e = event();
  const bool moving = phase == TouchPhase::Moved;
  for (auto& r : recognizers_) {
    if (r->state() == GestureState::Failed) continue;
    if (moving)
      r->touchesMoved({touch_}, e);
    else
      r->touchesEnded({touch_}, e);
  }
  cancelViewTouchesIfClaimed();
  if (viewCancelled_) return;
  if (moving)
    hitView_->touchesMoved({touch_}, e);
  else
    hitView_->touchesEnded({touch_}, e);
}

void TouchSession::moved(Point location, double timestamp) {
  advance(location, timestamp, TouchPhase::Moved);
}

void TouchSession::ended(Point location, double timestamp) {
  advance(location, timestamp, TouchPhase::Ended);
  finish();
}

void TouchSession::cancelled(double timestamp) {
  touch_.timestamp = timestamp;
  touch_.phase = TouchPhase::Cancelled;
  const Event e = event();
  for (auto& r : recognizers_) r->touchesCancelled({touch_}, e);
  if (!viewCancelled_) hitView_->touchesCancelled({touch_}, e);
  // Set even when the view was told just now, so nothing sends it a second cancellation.
  viewCancelled_ = true;
  finish();
}

void TouchSession::cancelViewTouchesIfClaimed() {
  if (viewCancelled_) return;
  for (auto* r : recognized_) {
    if (!r->cancelsTouchesInView()) continue;
    viewCancelled_ = true;
    // The view saw the touch begin only when a recognizer claimed it later.
    if (touch_.phase != TouchPhase::Began) {
      // The phase is changed in a copy, because touch_ must keep its real phase for the rest of
      // the sequence.
      Touch t = touch_;
      t.phase = TouchPhase::Cancelled;
      hitView_->touchesCancelled({t}, Event{t.timestamp, {t}});
    }
    return;
  }
}

void TouchSession::finish() {
  for (auto& r : recognizers_) {
    r->session_ = nullptr;
    if (r->state() == GestureState::Possible) r->state_ = GestureState::Failed;
  }
}

bool TouchSession::allows(GestureRecognizer& recognizer) const {
  // A control takes its own single taps: a tap recognizer of a view around
  // an enabled control under the finger does not begin.
  if (auto* tap = dynamic_cast<TapGestureRecognizer*>(&recognizer);
      tap && tap->numberOfTapsRequired() == 1) {
    // The walk stops before the recognizer's own view, so a control does not block a tap
    // recognizer attached to itself. A tap recognizer on a panel is refused when the finger is on
    // an enabled button inside it.
    for (View* v = hitView_.get(); v && v != recognizer.viewPtr(); v = v->superviewPtr()) {
      auto* control = dynamic_cast<Control*>(v);
      if (control && control->isEnabled()) return false;
    }
  }
  for (auto* other : recognized_) {
    if (other == &recognizer) continue;
    auto mine = recognizer.delegate();
    auto theirs = other->delegate();
    // Consent from either delegate is enough for a pair, but every recognizer that has already
    // recognised must be covered. Without delegates the first one wins.
    const bool together =
        (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(recognizer, *other)) ||
        (theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(*other, recognizer));
    if (!together) return false;
  }
  return true;
}

void TouchSession::didRecognize(GestureRecognizer& recognizer) {
  recognized_.push_back(&recognizer);
}

}  // namespace platform::ui
