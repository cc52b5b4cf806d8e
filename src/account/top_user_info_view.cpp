#include "account/top_user_info_view.h"

#include "kit/color_process.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/shared_instance.h"

std::shared_ptr<TopUserInfoView> TopUserInfoView::init() {
  const double width = platform::ui::Screen::main().bounds().width();
  auto header = std::make_shared<TopUserInfoView>(platform::ui::Rect(0, 0, width, kHeight));
  header->setBackgroundColor(platform::ui::Color::whiteColor());
  header->nameLabel_ =
      std::make_shared<platform::ui::Label>(platform::ui::Rect(20, 40, width - 40, 30));
  header->nameLabel_->setFont(platform::ui::Font::boldSystemFont(18));
  header->nameLabel_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  header->nameLabel_->setText("欢迎使用苇澜人寿");
  header->figuresLabel_ =
      std::make_shared<platform::ui::Label>(platform::ui::Rect(20, 80, width - 40, 40));
  header->figuresLabel_->setFont(platform::ui::Font::systemFont(14));
  header->figuresLabel_->setTextColor(Color_Process::colorWithHexString("#9a9f92"));
  header->addSubview(header->nameLabel_);
  header->addSubview(header->figuresLabel_);
  std::weak_ptr<TopUserInfoView> weak = header;
  platform::NotificationCenter::defaultCenter().addObserver(header.get(), "Login_Success",
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock())
                                                                self->getTopInfo();
                                                            });
  header->getTopInfo();
  return header;
}

TopUserInfoView::~TopUserInfoView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void TopUserInfoView::getTopInfo() {
  auto& session = SharedInstance::sharedInstance();
  if (!session.alreadyLanded()) return;
  nameLabel_->setText(session.userName().value_or("") + ":您好");
  std::weak_ptr<TopUserInfoView> weak = sharedAs<TopUserInfoView>();
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), "5091", true, true, nlohmann::json::object(),
      [weak](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (!self || !ok) return;
        self->figuresLabel_->setText(
            "本月保费 " + service::textValue(service::member(result, "monthPrem")) +
            "    本月佣金 " + service::textValue(service::member(result, "monthFYC")));
      },
      [](const std::string&, bool) {}, [] {});
}
