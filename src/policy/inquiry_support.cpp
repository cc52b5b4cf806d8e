#include "policy/inquiry_support.h"

#include "kit/alerts.h"

namespace inquiry {

SharedJson share(nlohmann::json value) {
  return std::make_shared<nlohmann::json>(std::move(value));
}

std::string resultText(const nlohmann::json& result) {
  return result.is_string() ? result.get<std::string>() : result.dump();
}

kit::RequestOptions requestOptions(bool overlay, bool withCompletion) {
  return {.overlayText = overlay ? kLoadingText : "",
          .failureText = "",
          .withCompletion = withCompletion};
}

void showRefusal(const nlohmann::json& result) {
  kit::showAlert(resultText(result));
}

platform::ui::ImagePtr stretchable(const std::string& name, int leftCap, int topCap) {
  auto image = platform::ui::Image::named(name);
  return image ? image->stretchable(leftCap, topCap) : nullptr;
}

}  // namespace inquiry
