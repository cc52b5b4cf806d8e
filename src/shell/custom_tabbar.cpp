/*
 * Forwards to the current tab controller, looked up afresh on each call.
 */
#include "shell/custom_tabbar.h"

#include "shell/app_delegate.h"
#include "shell/tabbar_view_controller.h"

void setAppTabbarHidden(bool hidden) {
  auto app = AppDelegate::shared();
  if (!app) return;
  if (auto tabs = app->viewObj()) tabs->setTabbarHidden(hidden);
}
