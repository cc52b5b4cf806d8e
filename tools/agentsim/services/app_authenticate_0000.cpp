#include "app_tokens.h"
#include "services/services.h"

namespace agentsim {

// "0000": the device parameters come in; a new app token and session key go
// out. The application enciphers this exchange with the fixed key.
nlohmann::json appAuthenticate(SimDatabase& db, const ServiceCall& call) {
  if (bodyText(call, "factoryOwner").empty()) return refused("缺少设备参数");
  auto issued = issueAppToken(db, bodyText(call, "deviceNo"));
  if (!issued) return refused("认证失败,请稍候重试");
  return accepted({{"appToken", issued->appToken}, {"key", issued->key}});
}

}  // namespace agentsim
