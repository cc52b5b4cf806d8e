#include "messages/push_message_view_controller.h"

#include "platform/ui/alert_view.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/records/message_records.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"

void PushMessageViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  const auto screen = platform::ui::Screen::main().bounds();
  messageLabel_ = std::make_shared<platform::ui::Label>(
      platform::ui::Rect(10, 10, screen.width() - 20, screen.height() - 84));
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  messageLabel_->setFont(platform::ui::Font::systemFont(13));
  view()->addSubview(messageLabel_);
  requestMessage();
}

void PushMessageViewController::refreshUpload() {
  if (isViewLoaded()) requestMessage();
}

void PushMessageViewController::requestMessage() {
  auto& session = SharedInstance::sharedInstance();
  nlohmann::json body = {{"userId", session.userId().value_or("")},
                         {"pageNo", std::to_string(pageNo_)},
                         {"messageId", std::to_string(messageId_)}};
  session.setNetTip(NetActivity::initWithText(kLoadingText, view()));
  std::weak_ptr<PushMessageViewController> weak = sharedAs<PushMessageViewController>();
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), service::codes::kPushedMessage, true, true, std::move(body),
      [weak](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) {
          auto alert = std::make_shared<platform::ui::AlertView>(
              "", service::textValue(result), std::weak_ptr<platform::ui::AlertViewDelegate>(),
              "确定");
          alert->show();
          return;
        }
        std::string texts;
        if (auto answer = MessageListResponseVO::initWithDictionary(result);
            answer && answer->messageList) {
          for (const auto& message : *answer->messageList) {
            if (!texts.empty()) texts += "\n\n";
            texts += message->pushTime.value_or("") + "\n" + message->content.value_or("");
          }
        }
        self->messageLabel_->setText(texts);
      },
      [](const std::string&, bool) {}, [] {});
}
