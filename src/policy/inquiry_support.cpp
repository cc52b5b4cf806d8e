#include "policy/inquiry_support.h"

#include "kit/app_host.h"
#include "platform/ui/alert_view.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"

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
  if (request.overlay) {
    std::shared_ptr<platform::ui::View> over;
    if (auto host = kit::appHost()) over = host->window();
    SharedInstance::sharedInstance().setNetTip(NetActivity::initWithText(kLoadingText, over));
  }
  auto success = std::move(request.success);
  auto onSuccess = [success](const nlohmann::json& result, bool ok) {
    if (success) success(result, ok);
  };
  auto failure = std::move(request.failure);
  auto onFailure = [failure](const std::string&, bool) {
    if (failure) failure();
  };
  auto& layer = NetWorkSharedInstance::sharedInstance();
  if (request.completion) {
    layer.networkWithRequestUrlStr(mainRequestUrl(), request.serviceCode, true, true,
                                   std::move(request.body), onSuccess, onFailure,
                                   std::move(request.completion));
  } else {
    layer.networkWithRequestUrlStr(mainRequestUrl(), request.serviceCode, true, true,
                                   std::move(request.body), onSuccess, onFailure);
  }
}

platform::ui::ImagePtr stretchable(const std::string& name, int leftCap, int topCap) {
  auto image = platform::ui::Image::named(name);
  return image ? image->stretchable(leftCap, topCap) : nullptr;
}

}  // namespace inquiry
