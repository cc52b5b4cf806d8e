/*
 * Helpers behind the inquiry screens' requests: they build request options, wrap JSON for sharing
 * and turn a result into alert text. screenOptions starts from requestOptions, so a change to the
 * basic options reaches both kinds of request.
 */
#include "policy/inquiry_support.h"

#include "kit/alerts.h"
#include "service/request/net_work_shared_instance.h"

namespace inquiry {

SharedJson share(nlohmann::json value) {
  return std::make_shared<nlohmann::json>(std::move(value));
}

std::string resultText(const nlohmann::json& result) {
  // dump() alone would keep JSON quotes around a string, so a string is unwrapped with get and
  // shown bare.
  return result.is_string() ? result.get<std::string>() : result.dump();
}

kit::RequestOptions requestOptions(bool overlay, bool withCompletion) {
  return {.overlayText = overlay ? kLoadingText : "",
          .failureText = kNetworkTroubleText,
          .withCompletion = withCompletion};
}

kit::RequestOptions screenOptions(bool overlay, bool withCompletion, std::function<void()> retry) {
  kit::RequestOptions options = requestOptions(overlay, withCompletion);
  options.definesScreen = true;
  options.retry = std::move(retry);
  return options;
}

void showRefusal(const nlohmann::json& result) {
  kit::showAlert(resultText(result));
}

platform::ui::ImagePtr stretchable(const std::string& name, int leftCap, int topCap) {
  auto image = platform::ui::Image::named(name);
  return image ? image->stretchable(leftCap, topCap) : nullptr;
}

}  // namespace inquiry
