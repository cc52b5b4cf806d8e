#include "shell/shell_screens.h"

#include "kit/screen_registry.h"
#include "shell/home_view_controller.h"
#include "shell/manage_view_controller.h"

void registerShellScreens() {
  // The home tab's root as the tab controller shows it to an agent signed
  // in: its grid is built at the sign-in, which a screen opened by name
  // comes after.
  kit::registerScreen("HomeViewController", [](const nlohmann::json&) {
    auto home = std::make_shared<HomeViewController>();
    home->view();
    home->drawFace();
    return home;
  });
  kit::registerScreen<ManageViewController>("ManageViewController");
}
