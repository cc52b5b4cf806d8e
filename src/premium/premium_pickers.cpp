#include "premium/premium_pickers.h"

#include "platform/ui/navigation_controller.h"

std::shared_ptr<platform::ui::ViewController> pushRegisteredScreen(
    const std::shared_ptr<platform::ui::NavigationController>& stack, const std::string& className,
    const nlohmann::json& settings, bool animated) {
  (void)stack;
  (void)className;
  (void)settings;
  (void)animated;
  return nullptr;
}
