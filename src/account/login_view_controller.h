#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

// The sign-in screen. Its view lies over the window while nobody is signed
// in; loading it starts, on a background thread, the app authentication
// (app token, session key, device token and the automatic sign-in), whose
// success tells the application delegate (requestAppToken). For now it
// holds only the user name, the password and the sign-in button ("5001"):
// no remember-me box, no stored values, no keyboard movements.
class LoginViewController : public platform::ui::ViewController,
                            public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kSigningInText = "登录中,请稍候";

  void viewDidLoad() override;
  // Runs on the background thread: the app authentication.
  static void afterDelay();
  // The sign-in button: checks the fields and sends "5001".
  void onclicklogin(platform::ui::Control& sender);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

  const std::shared_ptr<platform::ui::TextField>& usernameObj() const { return usernameObj_; }
  const std::shared_ptr<platform::ui::TextField>& passwordObj() const { return passwordObj_; }
  const std::shared_ptr<platform::ui::Button>& loginsubmitObj() const { return loginsubmitObj_; }

 private:
  std::shared_ptr<platform::ui::TextField> usernameObj_;
  std::shared_ptr<platform::ui::TextField> passwordObj_;
  std::shared_ptr<platform::ui::Button> loginsubmitObj_;
};
