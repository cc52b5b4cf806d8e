#pragma once

#include <memory>
#include <string>

class NetActivity;

namespace platform::ui {
class ViewController;
}

// The loading overlay of a page a screen's web view loads: laid over the
// whole window and stored as the session's netTip while the load runs. Each
// start takes the screen's previous overlay down at once; finish takes down
// this screen's own overlay only, never another request's.
//
// It belongs to the screen that made it: when that screen is popped, dropped
// from its stack, removed from its parent or dismissed, the overlay goes at
// once, not fading over the screen that slides in, and nothing of the page
// brings it back (the web view stops the load without a word). It also
// goes when its screen's waits end (endWaitsOf: its tab left).
namespace kit {

class PageOverlay {
 public:
  explicit PageOverlay(platform::ui::ViewController& screen);
  PageOverlay(const PageOverlay&) = delete;
  PageOverlay& operator=(const PageOverlay&) = delete;

  void start(const std::string& text);
  void finish(bool animated = true);
  // The latest overlay (null before the first start).
  const std::shared_ptr<NetActivity>& overlay() const { return *overlay_; }
  // Whether the latest overlay is up.
  bool showing() const;

 private:
  // Shared with the screen's departure observer, which may outlive this.
  std::shared_ptr<std::shared_ptr<NetActivity>> overlay_;
};

// Takes down at once the page overlays the screen made (endWaitsOf's part).
void endPageOverlaysOf(const platform::ui::ViewController& screen);

}  // namespace kit
