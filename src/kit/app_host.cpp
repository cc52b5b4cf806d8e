/*
 * Casts the application's delegate on each call; one that is no AppHost gives null, and
 * setAppTabbarHidden then does nothing.
 */
#include "kit/app_host.h"

#include "kit/custom_tabbar.h"
#include "platform/ui/application.h"

namespace kit {

std::shared_ptr<AppHost> appHost() {
  return std::dynamic_pointer_cast<AppHost>(platform::ui::Application::shared().delegate());
}

}  // namespace kit

void setAppTabbarHidden(bool hidden) {
  if (auto host = kit::appHost()) host->setTabbarHidden(hidden);
}
