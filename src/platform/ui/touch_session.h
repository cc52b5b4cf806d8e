#pragma once

#include <memory>
#include <vector>

#include "platform/ui/responder.h"

namespace platform::ui {

class GestureRecognizer;
class View;
class Window;

// One finger's sequence, from touch-down to lift-off: the view it hit, the
// recognizers watching it and which of them have recognised. Internal to the
// touch dispatch of Application.
class TouchSession {
 public:
  TouchSession(std::shared_ptr<Window> window, std::shared_ptr<View> hitView, Touch touch);
  ~TouchSession();

  void began();
  void moved(Point locationInWindow, double timestamp);
  void ended(Point locationInWindow, double timestamp);
  void cancelled(double timestamp);

  // Whether recognizer may begin now: the control under the finger keeps
  // single taps from recognizers of views around it, and one recognizer
  // excludes the others unless a delegate lets them recognise together.
  bool allows(GestureRecognizer& recognizer) const;
  void didRecognize(GestureRecognizer& recognizer);

  const Touch& touch() const { return touch_; }
  // Where the finger went down, in the window.
  Point beganAt() const { return beganAt_; }
  const std::shared_ptr<View>& hitView() const { return hitView_; }

 private:
  Event event() const;
  void advance(Point locationInWindow, double timestamp, TouchPhase phase);
  void cancelViewTouchesIfClaimed();
  void finish();

  std::shared_ptr<Window> window_;
  std::shared_ptr<View> hitView_;
  Touch touch_;
  Point beganAt_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::vector<GestureRecognizer*> recognized_;
  bool viewCancelled_ = false;
};

}  // namespace platform::ui
