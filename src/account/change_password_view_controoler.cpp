/*
 * Builds the password form and sends the change. viewDidLoad makes the views and connects them;
 * the fields report the start and end of editing to this screen as their delegate, and fitForm
 * then moves the form for the keyboard. The button checks both fields, ends the editing and sends
 * the request. A successful answer reaches changed(), which updates the session before the screen
 * is left.
 */
#include "account/change_password_view_controoler.h"

#include <array>

#include "kit/alerts.h"
#include "kit/form_parts.h"
#include "kit/keyboard_room.h"
#include "kit/look.h"
#include "kit/more_special_field.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

void ChangePasswordViewControoler::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(kit::look::background());
  const double width = platform::ui::Screen::main().bounds().width();

  // The interface file's layout: a caption above each field, then the button.
  auto origin =
      kit::addCaptionedField(*root, 10, kTop, width - 20, "原密码", "请输入原密码", "originField");
  originField_ = origin.field;
  originCaption_ = origin.caption;
  originField_->setSecureTextEntry(true);
  auto fresh = kit::addCaptionedField(*root, 10, kTop + kFieldStep, width - 20, "新密码",
                                      "请输入新密码", "newField");
  newField_ = fresh.field;
  newCaption_ = fresh.caption;
  completeBut_ = kit::makePrimaryButton(Rect(10, kButtonTop, width - 20, kButtonHeight), "完 成",
                                        "completeBut");
  root->addSubview(completeBut_);
  auto self = sharedAs<ChangePasswordViewControoler>();
  completeBut_->addAction(platform::ui::kControlEventTouchUpInside,
                          weakAction(self, &ChangePasswordViewControoler::completeChangePassword));

  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(weakGestureAction(self, &ChangePasswordViewControoler::hiddenKeyBoard));
  root->addGestureRecognizer(tap);

  originField_->setDelegate(self);
  newField_->setDelegate(self);

  eye_ = std::make_shared<platform::ui::ImageView>(Rect(0, 5, 30, 20));
  eye_->setImage(platform::ui::Image::named("eyes_closed.png"));
  eye_->setUserInteractionEnabled(true);
  eye_->setOutletName("eye");
  auto eyeTap = std::make_shared<platform::ui::TapGestureRecognizer>();
  eyeTap->addTarget(weakGestureAction(self, &ChangePasswordViewControoler::changeEyeImage));
  eye_->addGestureRecognizer(eyeTap);
  newField_->setRightView(eye_);
  newField_->setRightViewMode(platform::ui::TextFieldViewMode::Always);
  newField_->setSecureTextEntry(true);
}

void ChangePasswordViewControoler::hiddenKeyBoard() {
  if (originField_->isEditing())
    originField_->resignFirstResponder();
  else if (newField_->isEditing())
    newField_->resignFirstResponder();
}

void ChangePasswordViewControoler::changeEyeImage() {
  // The field's own flag is the only state: a hidden password becomes readable and gets the open
  // eye, a readable one the reverse. The closed picture set in viewDidLoad matches the field's
  // hidden start.
  const bool hidden = newField_->isSecureTextEntry();
  newField_->setSecureTextEntry(!hidden);
  eye_->setImage(platform::ui::Image::named(hidden ? "eyes_open.png" : "eyes_closed.png"));
}

bool ChangePasswordViewControoler::textFieldShouldBeginEditing(platform::ui::TextField&) {
  return true;
}

void ChangePasswordViewControoler::textFieldDidBeginEditing(platform::ui::TextField&) {
  fitForm(true);
}

void ChangePasswordViewControoler::textFieldDidEndEditing(platform::ui::TextField&) {
  fitForm(false);
}

void ChangePasswordViewControoler::fitForm(bool keysUp) {
  // While keys take the screen's bottom, "完 成" closes up under the new
  // password and the form rises (by its top margin at most, never under the
  // bar) so that both fields and the button stand above the keys, as they
  // must on a 480-point screen.
  double buttonTop = kButtonTop;
  double lift = 0;
  // With no keyboard height to go by, the form keeps its resting layout even while a field is
  // edited.
  if (keysUp && kit::keyboardHeight() > 0) {
    auto root = view();
    const double formTop = root->convertRect(root->bounds(), nullptr).minY();
    // The new password's field starts at 10 + 78 + 28 = 116, so the button goes to 116 plus the
    // field's height plus the gap of 6. A field 30 high would put it at 152 instead of the resting
    // 176.
    buttonTop = newField_->frame().height() + kTop + kFieldStep + 28 + kTightGap;
    lift = kit::liftAboveKeyboard(formTop + buttonTop + kButtonHeight, kKeyboardGap, kTop);
    // If even the closed-up button needs no lift, it stays at its resting place and nothing moves.
    if (lift <= 0) buttonTop = kButtonTop;
  }
  const double width = completeBut_->frame().width();
  auto views =
      std::array<platform::ui::ViewPtr, 4>{originCaption_, originField_, newCaption_, newField_};
  // The tops come from the constants, not from the current frames, so repeated calls never add up.
  // A lift of 10 puts the four views at 0, 28, 78 and 106; a lift of 0 brings them back to 10, 38,
  // 88 and 116. The 28 is the distance from a caption to its field.
  const std::array<double, 4> tops = {kTop, kTop + 28, kTop + kFieldStep, kTop + kFieldStep + 28};
  auto button = completeBut_;
  // The lambda holds its own shared pointers to the views and does not use the screen itself.
  platform::ui::View::animate(kMoveSeconds, [views, tops, button, width, buttonTop, lift] {
    for (std::size_t i = 0; i < views.size(); ++i) {
      auto frame = views[i]->frame();
      frame.origin.y = tops[i] - lift;
      views[i]->setFrame(frame);
    }
    button->setFrame(Rect(10, buttonTop - lift, width, kButtonHeight));
  });
}

void ChangePasswordViewControoler::completeChangePassword(platform::ui::Control&) {
  const std::string oldPassword = originField_->text();
  const std::string newPassword = newField_->text();
  // This check comes before hiddenKeyBoard, so an incomplete form keeps its keyboard. Only
  // emptiness is tested; the texts are sent as typed.
  if (oldPassword.empty() || newPassword.empty()) return kit::showAlert("请填写完整");
  hiddenKeyBoard();
  nlohmann::json body = {{"oldPassWord", oldPassword},
                         {"newPassWord", newPassword},
                         {"agentCode", SharedInstance::sharedInstance().agentCode().value_or("")}};
  // The new password is captured by value, so the session gets exactly what was sent even if the
  // field is edited before the answer comes.
  requests_.send(service::codes::kChangePassword, std::move(body),
                 {.overlayText = "修改中,请稍候", .fallbackText = "修改失败!"},
                 [this, newPassword](const nlohmann::json&) { changed(newPassword); });
}

void ChangePasswordViewControoler::changed(const std::string& newPassword) {
  // The server now knows only the new password: later requests and the
  // automatic sign-in must carry it.
  auto& session = SharedInstance::sharedInstance();
  session.setPassword(newPassword);
  // An empty stored password means that none is remembered, and writing one here would start
  // remembering it.
  if (!SharedInstance::isEmptyOrNull(session.getAppPassWord())) session.setAppPassWord(newPassword);
  kit::showToast("修改成功");
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
