/*
 * Registers the account screens by class name, so that each can be made from its name and a JSON
 * setup. Some entries only build the class, others set a title too, and the cropper also reads a
 * picture name from the setup and wires both of its endings to leave the screen.
 */
#include "account/account_screens.h"

#include "account/change_password_view_controoler.h"
#include "account/feedback_view_controller.h"
#include "account/image_crop_view_controller.h"
#include "account/kxq_survey_view_controller.h"
#include "account/login_view_controller.h"
#include "account/more_view_controller.h"
#include "account/my_tool_view_controller.h"
#include "account/personal_info_view_controller.h"
#include "account/personals_home_view_controller.h"
#include "account/question_view_controller.h"
#include "kit/screen_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "service/codec/json_values.h"

namespace {

// A screen with the title its opener gives it (the setup's "title" wins).
template <class T>
void registerTitled(const char* className, const char* title) {
  // The lambda keeps the title pointer, not a copy of the text, so the argument must outlive the
  // registration, as the string literals passed below do.
  kit::registerScreen(className, [title](const nlohmann::json&) {
    auto screen = std::make_shared<T>();
    screen->setTitle(title);
    return screen;
  });
}

}  // namespace

void registerAccountScreens() {
  registerTitled<ChangePasswordViewControoler>("ChangePasswordViewControoler", "修改密码");
  registerTitled<FeedbackViewController>("FeedbackViewController", "反馈");
  kit::registerScreen<KXQSurveyViewController>("KXQSurveyViewController");
  kit::registerScreen<LoginViewController>("LoginViewController");
  kit::registerScreen("MoreViewController",
                      [](const nlohmann::json&) { return MoreViewController::make(); });
  kit::registerScreen<MyToolViewController>("MyToolViewController");
  registerTitled<PersonalInfoViewController>("PersonalInfoViewController", "个人信息");
  kit::registerScreen<PersonalSHomeViewController>("PersonalSHomeViewController");
  kit::registerScreen<QuestionViewController>("QuestionViewController");
  // {"imageName": a picture of the resources, "homePage_1.png" unless set}: the
  // cropper over it; either ending goes back.
  kit::registerScreen("ImageCropViewController", [](const nlohmann::json& setup) {
    const std::string name = service::stringMember(setup, "imageName");
    auto image = platform::ui::Image::named(name.empty() ? "homePage_1.png" : name);
    // A name that gives no picture yields a null screen instead of a cropper with nothing to crop.
    if (!image) return kit::ScreenPtr();
    // The callbacks are built before the screen exists, so they share an empty weak pointer that
    // is filled once the screen is made. Because it is weak, the screen does not keep itself alive
    // through its own callbacks.
    auto self = std::make_shared<std::weak_ptr<ImageCropViewController>>();
    auto goBack = [self] {
      if (auto screen = self->lock())
        if (auto nav = screen->navigationController()) nav->popViewControllerAnimated(true);
    };
    auto screen = std::make_shared<ImageCropViewController>(
        image, [goBack](const platform::ui::ImagePtr&) { goBack(); }, goBack);
    *self = screen;
    return kit::ScreenPtr(screen);
  });
}
