#pragma once

#include <memory>

#include "service/request/sign_in_host.h"

namespace platform::ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace platform::ui
class TipView;

namespace kit {

// What screens need of the application: its window and shared toast, the
// sign-in screen laid over the tabs, a new tab controller at sign-out, the
// user header, the navigation stack of the tab on show and the tab bar. The
// application delegate implements it; screens find it as the shared
// application's delegate (appHost()), so they never reach the application
// itself.
class AppHost : public SignInHost {
 public:
  virtual std::shared_ptr<platform::ui::Window> window() const = 0;
  // The one-line confirmation shown near the bottom of the window.
  virtual std::shared_ptr<TipView> toast() const = 0;
  // Makes the screen the application's sign-in screen and lays its view over
  // the tabs, in front of everything.
  virtual void laySignInScreen(std::shared_ptr<platform::ui::ViewController> signIn) = 0;
  // A new tab controller on the home tab becomes the window's root.
  virtual void newTabController() = 0;
  // The user header asks the server for the agent's name and picture again.
  virtual void refreshUserHeader() = 0;
  // The navigation stack of the tab being shown (null before the tabs exist).
  virtual std::shared_ptr<platform::ui::NavigationController> currentNavigationStack() const = 0;
  // The custom tab bar: hidden or shown, and its view (null when none).
  virtual void setTabbarHidden(bool hidden) = 0;
  virtual std::shared_ptr<platform::ui::View> tabbarView() const = 0;
  // Set by the sign-in screen once its app authentication has succeeded.
  virtual void setRequestAppToken(bool value) = 0;
};

// The shared application's delegate when it is an AppHost, else null.
std::shared_ptr<AppHost> appHost();

}  // namespace kit
