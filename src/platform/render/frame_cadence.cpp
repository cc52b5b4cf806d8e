#include "platform/render/frame_cadence.h"

#include <algorithm>

namespace platform::render {

void FrameCadence::started(double start) {
  if (due_ <= 0 || start >= due_ + period_ || start < due_ - period_) {
    due_ = start + period_;
    return;
  }
  // On the cadence: the next due time after this start. A frame drawn
  // before its time (a change drawn at once) moves nothing.
  if (start + slack_ >= due_) due_ += period_;
}

double FrameCadence::secondsUntilDue(double now) const {
  return std::max(0.0, due_ - now);
}

}  // namespace platform::render
