#include "shell/shell_screens.h"

#include "kit/screen_registry.h"
#include "shell/home_view_controller.h"
#include "shell/manage_view_controller.h"

void registerShellScreens() {
  kit::registerScreen<HomeViewController>("HomeViewController");
  kit::registerScreen<ManageViewController>("ManageViewController");
}
