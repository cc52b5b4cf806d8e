#include "app_tokens.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "9998": records the push token, from the body's "deviceToken2" or else the
// header's "deviceToken". An empty request is answered all the same.
nlohmann::json registerDeviceToken(SimDatabase& db, const ServiceCall& call) {
  std::string token = bodyText(call, "deviceToken2");
  if (token.empty()) token = service::textValue(service::member(call.header, "deviceToken"));
  if (!token.empty() && !recordDeviceToken(db, call.appToken, token)) return refused("保存失败");
  return accepted();
}

}  // namespace agentsim
