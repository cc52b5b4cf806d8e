#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace platform::ui {

class ViewController;

inline constexpr double kWindowLevelNormal = 0;
inline constexpr double kWindowLevelStatusBar = 1000;
inline constexpr double kWindowLevelAlert = 2000;

// The root of a view tree on the screen. It shows its root screen's view
// (and the screens presented over it), lays its tree out in a layout pass on
// the main run loop, and is drawn with the other visible windows in the
// order of their levels. A new window covers the screen and is hidden until
// makeKeyAndVisible().
class Window : public View {
 public:
  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // The screen's view fills the window (from 7.0 on; below the status bar
  // before 7.0) and the screen appears.
  void setRootViewController(std::shared_ptr<ViewController> controller);
  // Where a root or presented screen's view lies in this window.
  Rect rootViewFrame() const;

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }

  // Asks for a layout pass at the next turn of the main run loop (views do
  // it through setNeedsLayout).
  void scheduleLayoutPass();

  Responder* nextResponder() const override;

 private:
  std::shared_ptr<ViewController> root_;
  double level_ = kWindowLevelNormal;
  bool layoutScheduled_ = false;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace platform::ui
