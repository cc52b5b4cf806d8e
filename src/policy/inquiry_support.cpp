#include "policy/inquiry_support.h"

#include "kit/screen_request.h"
#include "platform/ui/alert_view.h"

namespace inquiry {

SharedJson share(nlohmann::json value) {
  return std::make_shared<nlohmann::json>(std::move(value));
}

void showAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

std::string resultText(const nlohmann::json& result) {
  return result.is_string() ? result.get<std::string>() : result.dump();
}

void send(Request request) {
  // The screens handle a refusal and a failure themselves: no alert of the
  // kit's own after either.
  auto success = std::move(request.success);
  kit::RequestCallbacks callbacks{.success =
                                      [success](const nlohmann::json& result) {
                                        if (success) success(result, true);
                                      },
                                  .refusal =
                                      [success](const nlohmann::json& result) {
                                        if (success) success(result, false);
                                      },
                                  .failure = std::move(request.failure),
                                  .ending = std::move(request.completion)};
  const bool withCompletion = static_cast<bool>(callbacks.ending);
  kit::sendRequest(request.serviceCode, std::move(request.body),
                   {.overlayText = request.overlay ? kLoadingText : "",
                    .failureText = "",
                    .withCompletion = withCompletion},
                   std::move(callbacks));
}

platform::ui::ImagePtr stretchable(const std::string& name, int leftCap, int topCap) {
  auto image = platform::ui::Image::named(name);
  return image ? image->stretchable(leftCap, topCap) : nullptr;
}

}  // namespace inquiry
