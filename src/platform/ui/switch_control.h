#pragma once

#include "platform/ui/control.h"

namespace platform::ui {

// The on/off switch: a rounded track with a round knob, 51 x 31 points as
// drawn (the frame may be larger; the switch is drawn at its top left). A
// tap turns it over and sends value-changed; setOn from code sends nothing.
class Switch : public Control {
 public:
  static constexpr double kWidth = 51;
  static constexpr double kHeight = 31;

  using Control::Control;

  bool isOn() const { return on_; }
  void setOn(bool on);

  void touchesEnded(const TouchList& touches, const Event& event) override;
  void draw(GraphicsContext& context, const Rect& rect) override;

 private:
  bool on_ = false;
};

}  // namespace platform::ui
