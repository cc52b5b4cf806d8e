#include "account/change_password_view_controoler.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/screen_request.h"
#include "kit/uiimage_image.h"
#include "kit/weak_action.h"
#include "platform/net/reachability.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<MoreSpecialField> makeField(const Rect& frame, const char* placeholder,
                                            const char* outlet) {
  auto field = std::make_shared<MoreSpecialField>(frame);
  field->setPlaceholder(placeholder);
  field->setBackgroundColor(Color::whiteColor());
  field->setFont(platform::ui::Font::systemFont(15));
  field->setOutletName(outlet);
  return field;
}

std::shared_ptr<platform::ui::Label> caption(const Rect& frame, const char* text) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setText(text);
  label->setFont(platform::ui::Font::systemFont(15));
  return label;
}

}  // namespace

void ChangePasswordViewControoler::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  const double width = platform::ui::Screen::main().bounds().width();

  // The interface file's layout: a caption above each field, then the button.
  root->addSubview(caption(Rect(10, 10, width - 20, 25), "原密码"));
  originField_ = makeField(Rect(10, 38, width - 20, 40), "请输入原密码", "originField");
  originField_->setSecureTextEntry(true);
  root->addSubview(originField_);
  root->addSubview(caption(Rect(10, 88, width - 20, 25), "新密码"));
  newField_ = makeField(Rect(10, 116, width - 20, 40), "请输入新密码", "newField");
  root->addSubview(newField_);
  completeBut_ = std::make_shared<platform::ui::Button>(Rect(10, 176, width - 20, 40));
  completeBut_->setOutletName("completeBut");
  root->addSubview(completeBut_);

  if (auto picture = platform::ui::Image::named("Button_N")) {
    completeBut_->setBackgroundImage(
        narrowImageSource(picture->stretchable(15, 15), {width - 20, 40}));
  } else {
    completeBut_->setBackgroundColor(Color_Process::colorWithHexString("#f37c12"));
    completeBut_->layer().setCornerRadius(5);
  }
  completeBut_->setTitle("完 成");
  completeBut_->setTitleColor(Color::whiteColor());
  auto self = sharedAs<ChangePasswordViewControoler>();
  completeBut_->addAction(platform::ui::kControlEventTouchUpInside,
                          weakAction(self, &ChangePasswordViewControoler::completeChangePassword));

  for (const auto& subview : root->subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(subview))
      label->setTextColor(Color_Process::colorWithHexString("#9a9f92"));

  std::weak_ptr<ChangePasswordViewControoler> weak = self;
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget([weak](platform::ui::GestureRecognizer&) {
    if (auto me = weak.lock()) me->hiddenKeyBoard();
  });
  root->addGestureRecognizer(tap);

  originField_->setDelegate(self);
  newField_->setDelegate(self);

  eye_ = std::make_shared<platform::ui::ImageView>(Rect(0, 5, 30, 20));
  eye_->setImage(platform::ui::Image::named("eyes_closed.png"));
  eye_->setUserInteractionEnabled(true);
  eye_->setOutletName("eye");
  auto eyeTap = std::make_shared<platform::ui::TapGestureRecognizer>();
  eyeTap->addTarget([weak](platform::ui::GestureRecognizer&) {
    if (auto me = weak.lock()) me->changeEyeImage();
  });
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
  const bool hidden = newField_->isSecureTextEntry();
  newField_->setSecureTextEntry(!hidden);
  eye_->setImage(platform::ui::Image::named(hidden ? "eyes_open.png" : "eyes_closed.png"));
}

bool ChangePasswordViewControoler::textFieldShouldBeginEditing(platform::ui::TextField&) {
  return true;
}

void ChangePasswordViewControoler::completeChangePassword(platform::ui::Control&) {
  if (!platform::Reachability::shared().isServerReachable()) return kit::showAlert("无网络信号");
  const std::string oldPassword = originField_->text();
  const std::string newPassword = newField_->text();
  if (oldPassword.empty() || newPassword.empty()) return kit::showAlert("请填写完整");
  hiddenKeyBoard();
  nlohmann::json body = {{"oldPassWord", oldPassword},
                         {"newPassWord", newPassword},
                         {"agentCode", SharedInstance::sharedInstance().agentCode().value_or("")}};
  kit::sendScreenRequest(sharedAs<ChangePasswordViewControoler>(), service::codes::kChangePassword,
                         std::move(body),
                         {.overlayText = "修改中,请稍候", .fallbackText = "修改失败!"},
                         [newPassword](ChangePasswordViewControoler& self, const nlohmann::json&) {
                           self.changed(newPassword);
                         });
}

void ChangePasswordViewControoler::changed(const std::string& newPassword) {
  // The server now knows only the new password: later requests and the
  // automatic sign-in must carry it.
  auto& session = SharedInstance::sharedInstance();
  session.setPassword(newPassword);
  if (!SharedInstance::isEmptyOrNull(session.getAppPassWord())) session.setAppPassWord(newPassword);
  kit::showToast("修改成功");
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
