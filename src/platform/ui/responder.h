#pragma once

#include <memory>
#include <vector>

#include "platform/ui/geometry.h"

namespace platform::ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift-off.
struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Point locationInWindow;
  Point previousLocationInWindow;
  int tapCount = 1;  // taps in quick succession at about the same place
  double timestamp = 0;
  std::weak_ptr<View> view;  // the view hit at touch-down
  std::weak_ptr<Window> window;

  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;
};

using TouchList = std::vector<Touch>;

struct Event {
  double timestamp = 0;
  TouchList allTouches;
};

// What receives touches: views, screens (view controllers) and the window.
// Unhandled touches travel up the responder chain: a view, its screen when it
// is that screen's view, then its superview.
class Responder : public std::enable_shared_from_this<Responder> {
 public:
  virtual ~Responder();

  virtual Responder* nextResponder() const { return nullptr; }

  virtual void touchesBegan(const TouchList& touches, const Event& event);
  virtual void touchesMoved(const TouchList& touches, const Event& event);
  virtual void touchesEnded(const TouchList& touches, const Event& event);
  virtual void touchesCancelled(const TouchList& touches, const Event& event);

  // One first responder at a time (text input takes it).
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  static std::shared_ptr<Responder> currentFirstResponder();
  // True while a forced end of editing (View::endEditing(true)) resigns the
  // first responder: text inputs then end without asking their delegates.
  static bool isResignationForced();
  class ForcedResignation {
   public:
    ForcedResignation();
    ~ForcedResignation();
    ForcedResignation(const ForcedResignation&) = delete;
    ForcedResignation& operator=(const ForcedResignation&) = delete;
  };

  // This object as a shared pointer of class T (for handing out weak links
  // to delegates and targets); null while it is being constructed or when it
  // is not a T.
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }
  template <class T>
  std::shared_ptr<const T> sharedAs() const {
    return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
  }
};

}  // namespace platform::ui
