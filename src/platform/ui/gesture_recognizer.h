#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/responder.h"

namespace platform::ui {

class GestureRecognizer;
class TouchSession;
class View;

// What a recognizer asks of its delegate; every operation is optional.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& /*recognizer*/,
                                                   const Touch& /*touch*/) {
    return true;
  }
  virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/,
                                                              GestureRecognizer& /*other*/) {
    return false;
  }
};

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Watches the touches that hit its view (or the view's subviews) and calls
// its actions when it recognises its gesture. The view owns its recognizers;
// a recognizer knows its view without owning it, and its delegate through a
// weak link.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action);
  virtual ~GestureRecognizer();

  void addTarget(Action action);
  // A member function of target, called while target lives.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(GestureRecognizer&)) {
    std::weak_ptr<T> weak = target;
    addTarget([weak, method](GestureRecognizer& r) {
      if (auto t = weak.lock()) ((*t).*method)(r);
    });
  }
  void removeAllTargets() { actions_.clear(); }

  std::shared_ptr<View> view() const;
  View* viewPtr() const { return view_; }
  GestureState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  // Whether a tap it takes does something a person aims at, so that the
  // pointer shows a hand over its view: one that only ends editing (a tap
  // beside the fields) does not.
  bool offersTap() const { return offersTap_; }
  void setOffersTap(bool offers) { offersTap_ = offers; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // Where the gesture's touch is (its last position), in view's coordinates.
  Point locationInView(const View* view) const;
  size_t numberOfTouches() const { return touches_.size(); }

  // Fed by the touch dispatch; subclasses implement their gesture here and
  // move the state with setState().
  virtual void touchesBegan(const TouchList& touches, const Event& event);
  virtual void touchesMoved(const TouchList& touches, const Event& event);
  virtual void touchesEnded(const TouchList& touches, const Event& event);
  virtual void touchesCancelled(const TouchList& touches, const Event& event);
  // Back to Possible for the next touch sequence.
  virtual void reset();

 protected:
  // Moving from Possible to Began or Ended asks the delegate, the view and
  // the other recognizers of the touch first and fails when one refuses.
  // Began, Changed, Ended and Cancelled call the actions.
  void setState(GestureState state);
  void rememberTouches(const TouchList& touches);

 private:
  friend class View;
  friend class TouchSession;
  bool mayBegin();

  View* view_ = nullptr;  // not owned; cleared when the view goes away
  std::vector<Action> actions_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  GestureState state_ = GestureState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool offersTap_ = true;
  TouchList touches_;
  TouchSession* session_ = nullptr;  // the touch sequence being watched
};

// A tap: the fingers go down and up again without travelling more than
// kAllowableMovement points, numberOfTapsRequired times in quick succession.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  static constexpr double kAllowableMovement = 10;

  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps < 1 ? 1 : taps; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesMoved(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void touchesCancelled(const TouchList& touches, const Event& event) override;
  void reset() override;

 private:
  int taps_ = 1;
  int touchesRequired_ = 1;
  Point start_;
};

}  // namespace platform::ui
