#pragma once

#include <memory>
#include <string>

#include "platform/ui/progress_overlay.h"

// The loading overlay of a request: a spinner and a short text laid over the
// whole application window, whatever view the caller names. Hiding takes it
// off the window for good.
class NetActivity : public platform::ui::ProgressOverlay {
 public:
  // Made and shown at once over the application delegate's window.
  static std::shared_ptr<NetActivity> initWithText(
      const std::string& text, const platform::ui::ViewPtr& showInView = nullptr);
  // Made over the window, still transparent: show(true) brings it up.
  static std::shared_ptr<NetActivity> prepare(const std::string& text);

  explicit NetActivity(const platform::ui::ViewPtr& parent) : ProgressOverlay(parent) {}
};
