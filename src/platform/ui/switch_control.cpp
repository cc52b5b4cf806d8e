/*
 * Keeps an on/off state, flips it on a tap and draws it, sending value-changed after the new state
 * is stored.
 */
#include "platform/ui/switch_control.h"

#include "platform/ui/graphics_context.h"

namespace platform::ui {

void Switch::setOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  setNeedsDisplay();
}

void Switch::touchesEnded(const TouchList& touches, const Event& event) {
  // Read before the base call, which may change the tracking state.
  const bool wasTracking = isTracking();
  const bool inside = !touches.empty() && isInsideWithSlop(touches.front().locationInView(this));
  Control::touchesEnded(touches, event);
  if (!wasTracking || !inside || !isEnabled()) return;
  setOn(!on_);
  sendActionsForControlEvents(kControlEventValueChanged);
}

void Switch::draw(GraphicsContext& context, const Rect&) {
  const Rect track(0, 0, kWidth, kHeight);
  context.fillRoundedRect(track, kHeight / 2,
                          on_ ? Color::rgb(76, 217, 100) : Color::rgb(229, 229, 234));
  const double inset = 2;
  const double knob = kHeight - 2 * inset;
  // The knob is 31 - 4 = 27 wide, so x is 2 when off and 51 - 2 - 27 = 22 when on.
  const double x = on_ ? kWidth - inset - knob : inset;
  context.fillEllipse(Rect(x, inset, knob, knob), Color::whiteColor());
}

}  // namespace platform::ui
