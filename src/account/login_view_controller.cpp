#include "account/login_view_controller.h"

#include "kit/color_process.h"
#include "platform/foundation/background.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/request/net_work_shared_instance.h"
#include "shell/app_delegate.h"

void LoginViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  const auto screen = platform::ui::Screen::main().bounds();
  view()->setFrame(screen);
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f37c12"));
  auto name = std::make_shared<platform::ui::Label>(
      platform::ui::Rect(0, screen.height() * 0.3, screen.width(), 40));
  name->setText("苇澜人寿");
  name->setFont(platform::ui::Font::boldSystemFont(30));
  name->setTextColor(platform::ui::Color::whiteColor());
  name->setTextAlignment(platform::ui::TextAlignment::Center);
  view()->addSubview(name);
  platform::runInBackground([] { LoginViewController::afterDelay(); });
}

void LoginViewController::afterDelay() {
  NetWorkSharedInstance::sharedInstance().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [](const nlohmann::json&, bool) {
        if (auto app = AppDelegate::shared()) app->setRequestAppToken(true);
      },
      [](const std::string&, bool) {});
}
