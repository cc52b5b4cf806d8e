#pragma once

#include "platform/ui/view_controller.h"

// The sign-in screen. Its view lies over the window while nobody is signed
// in; loading it starts, on a background thread, the app authentication
// (app token, session key, device token and the automatic sign-in), whose
// success tells the application delegate (requestAppToken). For now it
// shows the application's name only: the automatic sign-in removes it.
class LoginViewController : public platform::ui::ViewController {
 public:
  void viewDidLoad() override;
  // Runs on the background thread: the app authentication.
  static void afterDelay();
};
