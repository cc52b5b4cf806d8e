#pragma once

#include "platform/ui/gesture_recognizer.h"

namespace platform::ui {

// A drag: it begins once the finger has travelled more than kHysteresis
// points from where it went down, then reports every move (Changed) and the
// lift (Ended). The translation counts from touch-down, the hysteresis
// included.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  static constexpr double kHysteresis = 10;

  // The finger's travel since touch-down (or since setTranslation), in the
  // coordinates of view (null: the window's).
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  // Points per second over the last move, in view's coordinates; zero when
  // the clock did not move between the last two reports.
  Point velocityInView(const View* view) const;

  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesMoved(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void reset() override;

 private:
  Point windowDelta(Point fromWindow, Point toWindow, const View* view) const;

  Point start_;  // window coordinates
  Point current_;
  Point previous_;
  double currentTime_ = 0;

 public:
  // When the finger last moved (the run loop's clock).
  double lastMoveTime() const { return currentTime_; }

 private:
  double previousTime_ = 0;
  bool tracking_ = false;
};

}  // namespace platform::ui
