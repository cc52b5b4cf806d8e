/*
 * Builds agent server addresses on the base address setting, looked up on each call, and picks a
 * request's headers by its address.
 */
#include "service/request/server_address.h"

#include "platform/foundation/settings.h"
#include "service/session/shared_instance.h"

std::string agentServerUrl(const std::string& path) {
  return platform::Settings::shared().text(platform::setting::kServerBaseUrl) + "/" + path;
}

std::string mainRequestUrl() {
  return agentServerUrl("vek/main?digest=");
}

std::vector<std::pair<std::string, std::string>> agentServerHeaders(const std::string& url) {
  // Position 0 makes rfind test the prefix only, so a servlet path further inside another address
  // gets no token.
  if (url.rfind(agentServerUrl("vek/servlet/"), 0) != 0) return {};
  const std::string token = SharedInstance::sharedInstance().getStoredAppToken().value_or("");
  if (token.empty()) return {};
  return {{"appToken", token}};
}
