#pragma once

#include <memory>
#include <vector>

#include "platform/ui/navigation_controller.h"

// The navigation stack of every tab. It hides the application's custom tab
// bar whenever a screen other than a tab root is pushed, and shows it again
// when a pop (by one screen or to the root) uncovers a tab root. The
// platform's pop to a given screen is left as it is: it never shows the bar.
class NavigationController : public platform::ui::NavigationController,
                             public platform::ui::NavigationControllerDelegate {
 public:
  using platform::ui::NavigationController::NavigationController;
  ~NavigationController() override;

  bool shouldAutorotate() const override { return true; }
  // White view, titles in "#d66c0e" without shadow; before 7.0 the bar's
  // background is the stretchable picture "navBack".
  void viewDidLoad() override;

  void pushViewController(const std::shared_ptr<platform::ui::ViewController>& controller,
                          bool animated) override;
  std::shared_ptr<platform::ui::ViewController> popViewControllerAnimated(bool animated) override;
  std::vector<std::shared_ptr<platform::ui::ViewController>> popToRootViewControllerAnimated(
      bool animated) override;

 private:
  void showTabbarWhenRootIsOnTop();
};

// The home tab's stack: nothing of its own.
class RotateNavigationController : public NavigationController {
 public:
  using NavigationController::NavigationController;
};
