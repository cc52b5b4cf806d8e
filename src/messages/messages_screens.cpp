#include "messages/messages_screens.h"

#include "kit/screen_registry.h"
#include "messages/my_information_view_controller.h"
#include "messages/push_message_view_controller.h"
#include "messages/virelan_pen_view_controller.h"

void registerMessagesScreens() {
  kit::registerScreen<MyInformationViewController>("MyInformationViewController");
  // {"messageId": N}: the message to show, as a remote notification names it.
  kit::registerScreen("PushMessageViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<PushMessageViewController>();
    if (auto it = setup.find("messageId"); it != setup.end() && it->is_number_integer())
      screen->setMessageId(it->get<int64_t>());
    return screen;
  });
  kit::registerScreen<VirelanPenViewController>("VirelanPenViewController");
}
