#pragma once

#include <memory>
#include <string>

class NetActivity;

// The loading overlay of a page a screen's web view loads: laid over the
// whole window and stored as the session's netTip while the load runs. Each
// start takes the screen's previous overlay down at once; finish takes down
// this screen's own overlay only, never another request's.
namespace kit {

class PageOverlay {
 public:
  void start(const std::string& text);
  void finish(bool animated = true);
  // The latest overlay (null before the first start).
  const std::shared_ptr<NetActivity>& overlay() const { return overlay_; }

 private:
  std::shared_ptr<NetActivity> overlay_;
};

}  // namespace kit
