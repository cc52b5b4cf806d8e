#include "service/request/server_address.h"

#include "platform/foundation/settings.h"

std::string agentServerUrl(const std::string& path) {
  return platform::Settings::shared().text(platform::setting::kServerBaseUrl) + "/" + path;
}

std::string mainRequestUrl() {
  return agentServerUrl("vek/main?digest=");
}
