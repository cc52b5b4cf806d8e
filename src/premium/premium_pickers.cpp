/*
 * Makes a registered screen by its class name and pushes it on the given stack, handing it back to
 * the caller.
 */
#include "premium/premium_pickers.h"

#include "kit/screen_registry.h"
#include "platform/foundation/log.h"
#include "platform/ui/navigation_controller.h"

std::shared_ptr<platform::ui::ViewController> pushRegisteredScreen(
    const std::shared_ptr<platform::ui::NavigationController>& stack, const std::string& className,
    const nlohmann::json& settings, bool animated) {
  // Without a stack nothing is made or logged, so null does not always mean an unregistered name.
  if (!stack) return nullptr;
  std::string error;
  auto screen = kit::makeScreen(className, settings, error);
  if (!screen) {
    platform::log("premium picker", error);
    return nullptr;
  }
  stack->pushViewController(screen, animated);
  return screen;
}
