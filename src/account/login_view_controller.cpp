#include "account/login_view_controller.h"

#include "kit/color_process.h"
#include "platform/foundation/background.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/records/login_records.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/sign_in_session.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"
#include "shell/app_delegate.h"
#include "shell/weak_action.h"

namespace {

using platform::ui::Rect;

std::shared_ptr<platform::ui::TextField> makeField(const Rect& frame, const char* placeholder,
                                                   const char* outlet) {
  auto field = std::make_shared<platform::ui::TextField>(frame);
  field->setPlaceholder(placeholder);
  field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  field->setBackgroundColor(platform::ui::Color::whiteColor());
  field->setFont(platform::ui::Font::systemFont(15));
  field->setOutletName(outlet);
  return field;
}

void showAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

}  // namespace

void LoginViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  const auto screen = platform::ui::Screen::main().bounds();
  auto root = view();
  root->setFrame(screen);
  root->setBackgroundColor(Color_Process::colorWithHexString("#f37c12"));

  auto name =
      std::make_shared<platform::ui::Label>(Rect(0, screen.height() * 0.2, screen.width(), 40));
  name->setText("苇澜人寿");
  name->setFont(platform::ui::Font::boldSystemFont(30));
  name->setTextColor(platform::ui::Color::whiteColor());
  name->setTextAlignment(platform::ui::TextAlignment::Center);
  root->addSubview(name);

  const double left = 40;
  const double width = screen.width() - 2 * left;
  usernameObj_ = makeField(Rect(left, screen.height() * 0.38, width, 40), "用户名", "usernameObj");
  passwordObj_ =
      makeField(Rect(left, screen.height() * 0.38 + 52, width, 40), "密码", "passwordObj");
  passwordObj_->setSecureTextEntry(true);
  auto self = sharedAs<LoginViewController>();
  usernameObj_->setDelegate(self);
  passwordObj_->setDelegate(self);
  root->addSubview(usernameObj_);
  root->addSubview(passwordObj_);

  loginsubmitObj_ =
      std::make_shared<platform::ui::Button>(Rect(left, screen.height() * 0.38 + 116, width, 44));
  loginsubmitObj_->setTitle("登录");
  loginsubmitObj_->setTitleColor(Color_Process::colorWithHexString("#f37c12"));
  loginsubmitObj_->setBackgroundColor(platform::ui::Color::whiteColor());
  loginsubmitObj_->layer().setCornerRadius(6);
  loginsubmitObj_->setOutletName("loginsubmitObj");
  loginsubmitObj_->addAction(platform::ui::kControlEventTouchUpInside,
                             weakAction(self, &LoginViewController::onclicklogin));
  root->addSubview(loginsubmitObj_);

  platform::runInBackground([] { LoginViewController::afterDelay(); });
}

void LoginViewController::afterDelay() {
  NetWorkSharedInstance::sharedInstance().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [](const nlohmann::json&, bool) {
        if (auto app = AppDelegate::shared()) app->setRequestAppToken(true);
      },
      [](const std::string&, bool) {});
}

bool LoginViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void LoginViewController::onclicklogin(platform::ui::Control&) {
  const std::string userName = usernameObj_->text();
  const std::string password = passwordObj_->text();
  if (userName.empty()) return showAlert("请输入用户名");
  if (password.empty()) return showAlert("请输入密码");
  usernameObj_->resignFirstResponder();
  passwordObj_->resignFirstResponder();
  auto& session = SharedInstance::sharedInstance();
  nlohmann::json body = {
      {"userName", userName}, {"password", password}, {"deviceKey", session.key()}};
  session.setNetTip(NetActivity::initWithText(kSigningInText, view()));
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), "5001", false, false, std::move(body),
      [password](const nlohmann::json& result, bool ok) {
        if (!ok) return showAlert(service::textValue(result));
        auto record = fillSessionFromSignIn(result, password);
        if (auto app = AppDelegate::shared()) {
          app->setAgentObj(record ? record->agentVO : nullptr);
          app->removeSignInView();
        }
        platform::NotificationCenter::defaultCenter().post("Login_Success");
      },
      [](const std::string&, bool) {}, [] {});
}
