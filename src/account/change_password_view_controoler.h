#pragma once

#include <memory>

#include "kit/more_special_field.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// The password change ("修改密码"): the current and the new password sent
// with "5030". A successful change shows a toast, returns to the More screen
// and puts the new password in the session (and in the secure store when
// a password is remembered there), so that later requests and the next
// automatic sign-in go on working.
class ChangePasswordViewControoler : public UINavigationExtends,
                                     public platform::ui::TextFieldDelegate {
 public:
  void viewDidLoad() override;
  // A tap on the screen: the field being edited gives up the keyboard.
  void hiddenKeyBoard();
  // The eye: shows or hides the new password.
  void changeEyeImage();
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  // The button "完 成": checks and sends the change.
  void completeChangePassword(platform::ui::Control& sender);

  const std::shared_ptr<MoreSpecialField>& originField() const { return originField_; }
  const std::shared_ptr<MoreSpecialField>& newField() const { return newField_; }
  const std::shared_ptr<platform::ui::Button>& completeBut() const { return completeBut_; }
  const std::shared_ptr<platform::ui::ImageView>& eye() const { return eye_; }

  // A successful change: the session and the remembered password follow it.
  void changed(const std::string& newPassword);

 private:
  static constexpr double kTop = 10;
  static constexpr double kFieldStep = 78;
  static constexpr double kButtonTop = 176;
  static constexpr double kButtonHeight = 40;
  // Between the new password and "完 成" while the keys are up.
  static constexpr double kTightGap = 6;
  static constexpr double kKeyboardGap = 8;
  static constexpr double kMoveSeconds = 0.25;

  // The form laid out for keys up (closed up and raised as far as the
  // keys need) or down (at rest).
  void fitForm(bool keysUp);

  std::shared_ptr<MoreSpecialField> originField_;
  std::shared_ptr<platform::ui::Label> originCaption_;
  std::shared_ptr<platform::ui::Label> newCaption_;
  std::shared_ptr<MoreSpecialField> newField_;
  std::shared_ptr<platform::ui::Button> completeBut_;
  std::shared_ptr<platform::ui::ImageView> eye_;
  kit::Requests requests_{*this};  // last: it goes first
};
