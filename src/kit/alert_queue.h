#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class AlertView;
}

// The application's one line of alerts and toasts. One is shown at a time,
// in the order they were posted: an alert stays until a button takes it down,
// a toast for its time; whatever is posted meanwhile (a push alert too) waits
// behind it. Within one step (what runs before the main loop turns again), a
// success said as a toast never hides under a note of the same step: the
// note's alert says the success first (a toast already showing is taken
// down), so that one alert carries both.
namespace kit {

// A toast's turn in the line: show puts it up and answers whether it could
// (false when its view is gone); it then holds the front for `seconds`, after
// which hide takes it down. hide also takes it down early when a note of the
// same step takes its text.
struct QueuedToast {
  std::string text;
  double seconds = 1.0;
  std::function<bool()> show;
  std::function<void()> hide;
};

// Puts the alert in the line. A note (one "确定" and no action of its own)
// takes the successes of its step at its head; a note whose words a note up
// or waiting already says is not said again.
void queueAlert(std::shared_ptr<platform::ui::AlertView> alert, bool note = false);
void queueToast(QueuedToast toast);

// The alerts waiting behind the one shown, in the order they will show.
std::vector<std::shared_ptr<platform::ui::AlertView>> waitingAlerts();
// Whether a toast of the line is up.
bool toastShowing();
// Everything comes down and nothing waits (at the application's end).
void endAlerts();

}  // namespace kit
