/*
 * Registers a factory for each screen of the messages, news and greeting-card lists under its
 * class name, so that a screen can be made from a name and a JSON setup. The factories that read
 * the setup copy its values into the new screen before handing it back. Those that show one given
 * item return null when the setup holds no object for it. registerMessagesScreens has to run
 * before one of these names is asked for.
 */
#include "messages/messages_screens.h"

#include "kit/screen_registry.h"
#include "messages/collect_view_controller.h"
#include "messages/information_list_view_controllers.h"
#include "messages/mess_age_detail_view_controller.h"
#include "messages/mess_age_view_controller.h"
#include "messages/message_category_view_controllers.h"
#include "messages/my_greeting_card_detail_view_controller.h"
#include "messages/my_information_list_detail_view_controller.h"
#include "messages/my_information_view_controller.h"
#include "messages/push_message_view_controller.h"
#include "messages/virelan_pen_view_controller.h"
#include "service/codec/json_values.h"

namespace {

// A news or card page: {"resouceDic": the item, "titleStr": the list's title}.
template <class Page>
void registerPage(const char* className) {
  // The return type is spelled out because the lambda returns both nullptr and a pointer to Page,
  // from which no common type could be deduced. Page must offer setResouceDic and setTitleStr.
  kit::registerScreen(className, [](const nlohmann::json& setup) -> kit::ScreenPtr {
    const auto& item = service::member(setup, "resouceDic");
    if (!item.is_object()) return nullptr;
    auto screen = std::make_shared<Page>();
    // The item is set before the screen is handed back, since a page such as the greeting card's
    // reads it in viewDidLoad.
    screen->setResouceDic(item);
    screen->setTitleStr(service::textValue(service::member(setup, "titleStr")));
    return screen;
  });
}

}  // namespace

void registerMessagesScreens() {
  // These screens take nothing from the setup. The name is a plain string, not derived from the
  // type, so renaming a class does not change the name it is asked for by.
  kit::registerScreen<VirelanPenViewController>("VirelanPenViewController");
  kit::registerScreen<MyCustomerViewController>("MyCustomerViewController");
  kit::registerScreen<KXSaveDetailViewController>("KXSaveDetailViewController");
  kit::registerScreen<KXRenewalViewController>("KXRenewalViewController");
  kit::registerScreen<CollectViewController>("CollectViewController");
  // {"messageType": "002"}: a type's or a category's messages.
  kit::registerScreen("MessAgeViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<MessAgeViewController>();
    screen->setMessageType(service::textValue(service::member(setup, "messageType")));
    return screen;
  });
  // {"resouceDic": a message as "5041" answers it}.
  kit::registerScreen("MessAgeDetailViewController",
                      [](const nlohmann::json& setup) -> kit::ScreenPtr {
                        const auto& message = service::member(setup, "resouceDic");
                        // A missing message, or one that is no object, gives the caller null
                        // instead of an empty detail screen.
                        if (!message.is_object()) return nullptr;
                        auto screen = std::make_shared<MessAgeDetailViewController>();
                        screen->setResouceDic(message);
                        return screen;
                      });
  // {"messageId": N}: the message to show, as a remote notification names it.
  kit::registerScreen("PushMessageViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<PushMessageViewController>();
    // This screen is made whatever the setup holds; it gets just the id, not the message itself.
    screen->setMessageId(service::integerValue(service::member(setup, "messageId")));
    return screen;
  });

  kit::registerScreen<MyInformationViewController>("MyInformationViewController");
  // {"typeCount": 50 … 55}: a news category.
  kit::registerScreen("MyInformationListViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<MyInformationListViewController>();
    screen->setTypeCount(service::integerValue(service::member(setup, "typeCount")));
    return screen;
  });
  // {"typeStr": "01" … "03"}: a greeting-card category.
  kit::registerScreen("MyGreetingCardListViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<MyGreetingCardListViewController>();
    // The category is read as text, which keeps the leading zero of "01"; as a number it would
    // become 1.
    screen->setTypeStr(service::textValue(service::member(setup, "typeStr")));
    return screen;
  });
  // Both pages take the same setup and differ just in type and name, so they share one factory
  // template.
  registerPage<MyInformationListDetailViewController>("MyInformationListDetailViewController");
  registerPage<MyGreetingCardDetailViewController>("MyGreetingCardDetailViewController");
}
