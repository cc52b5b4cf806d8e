#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/my_text_filed.h"
#include "kit/page_overlay.h"
#include "kit/requests.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

// The sign-in screen. Its view lies over the window while nobody is signed
// in; loading it fills the fields with the remembered user name and
// password and starts, on a background thread, the app authentication (app
// token, session key, device token and the automatic sign-in). A sign-in
// ("5001") fills the session, stores the remember-me choice (and, when it is
// ticked, the credentials), empties the customer cache when another agent
// signs in on this device, removes the view and posts "Login_Success".
class LoginViewController : public platform::ui::ViewController,
                            public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kSigningInText = "登录中,请稍候";
  // The user defaults key of the last agent who signed in on this device.
  static constexpr const char* kLastAgentKey = "lastSignedInUserName";
  static constexpr const char* kBuildNumberKey = "CFBundleVersion";
  // While a field is edited the view rises just enough for "登录" to stand
  // this far above the keyboard, and never so far that the user-name field
  // goes under the status bar.
  static constexpr double kKeyboardGap = 8;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Runs on the background thread: the app authentication.
  static void afterDelay();
  // The sign-in button: checks the fields and sends "5001".
  void onclicklogin(platform::ui::Control& sender);
  // Empties the customer cache when the typed user name is not the last
  // agent's who signed in here.
  void clearData();
  // The remember-me box.
  void onAutologin(platform::ui::Control& sender);
  // A tap on the background: the keyboard goes, the view moves back.
  void onclickTap();
  void returnKey();

  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool textFieldShouldClear(platform::ui::TextField& field) override;

  const std::shared_ptr<MYTextFiled>& usernameObj() const { return usernameObj_; }
  const std::shared_ptr<MYTextFiled>& passwordObj() const { return passwordObj_; }
  const std::shared_ptr<platform::ui::Button>& loginsubmitObj() const { return loginsubmitObj_; }
  const std::shared_ptr<platform::ui::Button>& checkloginObj() const { return checkloginObj_; }
  const std::shared_ptr<platform::ui::ImageView>& loginBgObj() const { return loginBgObj_; }

  // A successful sign-in ("5001" answered): the session, the remembered
  // credentials, the tabs.
  void signedIn(const nlohmann::json& answer, const std::string& userName,
                const std::string& password, bool remember);

 private:
  void layOut();
  // Sends "5001" (the app authenticated).
  void sendSignIn(const std::string& userName, const std::string& password, bool remember);

  std::shared_ptr<MYTextFiled> usernameObj_;
  // "苇澜人寿" above the form.
  std::shared_ptr<platform::ui::Label> brandName_;
  std::shared_ptr<MYTextFiled> passwordObj_;
  std::shared_ptr<platform::ui::Button> loginsubmitObj_;
  std::shared_ptr<platform::ui::Button> checkloginObj_;
  std::shared_ptr<platform::ui::ImageView> loginBgObj_;
  // A tap waits for the app's authentication: further taps add nothing.
  bool waitingForAuthentication_ = false;
  // Up from a tap on 登录 until the app's authentication has answered.
  kit::PageOverlay authenticationOverlay_{*this};
  kit::Requests requests_{*this};  // last: it goes first
};
