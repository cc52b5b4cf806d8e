#pragma once

#include <memory>
#include <string>

#include "platform/ui/progress_overlay.h"

// The loading overlay of a request: a spinner and a short text laid over the
// whole application window, whatever view the caller names. Hiding takes it
// off the window for good.
//
// While it shows it takes the touches meant for the screens' content, so
// nothing new is asked meanwhile, but never the way out of the wait: a
// touch on the back item of a navigation bar, or on a view kept live with
// kit::keepLiveDuringWait (a screen's own tab strip), goes through to it.
//
// It is drawn only once its request has waited a moment (kMoment): an
// answer that comes sooner shows no overlay at all, though the overlay
// takes the touches from the start.
class NetActivity : public platform::ui::ProgressOverlay {
 public:
  static constexpr double kMoment = 0.3;

  // Made and shown at once over the application delegate's window.
  static std::shared_ptr<NetActivity> initWithText(
      const std::string& text, const platform::ui::ViewPtr& showInView = nullptr);
  // Made over the window, still transparent: show(true) brings it up.
  static std::shared_ptr<NetActivity> prepare(const std::string& text);

  explicit NetActivity(const platform::ui::ViewPtr& parent) : ProgressOverlay(parent) {}

  platform::ui::ViewPtr hitTest(platform::ui::Point point) override;

  // The overlay of a screen's load (what it is made of): every item of the
  // navigation bar stays in use (a title that chooses another list, a
  // search), since what they ask for takes the load's place. An action's
  // overlay leaves only the back item.
  void setLeavesBarLive(bool live) { leavesBarLive_ = live; }
  bool leavesBarLive() const { return leavesBarLive_; }

 private:
  bool lookingBehind_ = false;  // while hitTest asks what lies under it
  bool leavesBarLive_ = false;
};

namespace kit {

// The view (a screen's tab strip) and everything in it take touches while a
// request's overlay is up: its screen ends the older request when it is used.
void keepLiveDuringWait(const platform::ui::ViewPtr& view);

}  // namespace kit
