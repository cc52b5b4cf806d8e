#pragma once

namespace platform::render {

// When the next frame of a motion falls due: on a fixed cadence counted from
// the previous frame's start, so that the time a frame takes to draw does not
// stretch the gap to the next. Times are seconds on any one clock.
//
// A frame started on time (from `slack` before it was due to a period after)
// keeps the cadence: the next is due a period after this one was due. One
// drawn earlier (a change drawn at once) leaves the cadence as it was. One that starts a
// period or more late (the first after rest, or after a frame that ran long)
// starts a new cadence from its own start: frames missed are not caught up
// in a burst.
class FrameCadence {
 public:
  // slack: how early a wait for the frame may end (a timer's whole
  // milliseconds) and the frame still count as the one due.
  FrameCadence(double period, double slack) : period_(period), slack_(slack) {}

  // A frame starts drawing at `start`.
  void started(double start);
  // Whether the next frame is due at `now`, or within the slack of due.
  bool isDue(double now) const { return now + slack_ >= due_; }
  // The seconds from `now` until the next frame is due; 0 when it is.
  double secondsUntilDue(double now) const;
  double period() const { return period_; }

 private:
  double period_;
  double slack_;
  double due_ = 0;  // 0: no frame yet
};

}  // namespace platform::render
