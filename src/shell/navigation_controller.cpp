/*
 * Keeps the application's tab bar in step with the stack by wrapping the platform's push and pop
 * calls. A push hides the bar unless the new screen is a tab root; a pop looks at the screen
 * visible afterwards and shows the bar only if that is a tab root.
 */
#include "shell/navigation_controller.h"

#include "kit/custom_tabbar.h"
#include "kit/look.h"
#include "kit/tab_roots.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

NavigationController::~NavigationController() {
  // The tab controller makes each stack its own delegate; the link is cleared before the object
  // goes.
  setDelegate({});
}

void NavigationController::viewDidLoad() {
  platform::ui::NavigationController::viewDidLoad();
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  const double system = platform::ui::Device::current().systemVersionNumber();
  if (system >= 6.0 && system < 7.0) {
    if (auto picture = platform::ui::Image::named("navBack"))
      navigationBar()->setBackgroundImage(picture->stretchable(5, 5));
  }
  // Starts from the bar's present attributes, so that those not set here keep their values.
  platform::ui::TitleTextAttributes attributes = navigationBar()->titleTextAttributes();
  attributes.textColor = kit::look::accent();
  attributes.shadowOffset = {0, 0};
  navigationBar()->setTitleTextAttributes(attributes);
}

void NavigationController::pushViewController(
    const std::shared_ptr<platform::ui::ViewController>& controller, bool animated) {
  if (!isTabRoot(controller.get())) setAppTabbarHidden(true);
  platform::ui::NavigationController::pushViewController(controller, animated);
}

std::shared_ptr<platform::ui::ViewController> NavigationController::popViewControllerAnimated(
    bool animated) {
  // The pop has to run first, because the check after it reads the screen that was uncovered.
  auto popped = platform::ui::NavigationController::popViewControllerAnimated(animated);
  showTabbarWhenRootIsOnTop();
  return popped;
}

std::vector<std::shared_ptr<platform::ui::ViewController>>
NavigationController::popToRootViewControllerAnimated(bool animated) {
  auto popped = platform::ui::NavigationController::popToRootViewControllerAnimated(animated);
  showTabbarWhenRootIsOnTop();
  return popped;
}

void NavigationController::showTabbarWhenRootIsOnTop() {
  if (isTabRoot(visibleViewController().get())) setAppTabbarHidden(false);
}
