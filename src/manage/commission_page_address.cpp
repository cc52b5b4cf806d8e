/*
 * Builds the addresses of the commission pages from the session's data, and the request that loads
 * such an address. Both address builders fetch the key through commissionPasswordDigest, so it is
 * already registered as a secret when it becomes part of an address.
 */
#include "manage/commission_page_address.h"

#include "platform/foundation/log.h"
#include "platform/net/http_request.h"
#include "service/codec/md5.h"
#include "service/request/server_address.h"
#include "service/session/shared_instance.h"

std::string commissionPasswordDigest() {
  const auto password = SharedInstance::sharedInstance().password().value_or("");
  std::string digest = service::md5Hex(password, /*upperCase=*/false);
  // Registered before it is returned, so a caller cannot log an address holding the digest ahead
  // of the registration.
  platform::registerSecret(digest);
  return digest;
}

std::string commissionDetailAddress(const std::string& year, const std::string& month) {
  return agentServerUrl("vek/servlet/commissionDetailV1?") +
         platform::formUrlEncode(
             {{"encryptpwd", commissionPasswordDigest()},
              {"agentId", SharedInstance::sharedInstance().userId().value_or("")},
              {"year", year},
              {"month", month}});
}

std::string olderCommissionDetailAddress(const std::string& month) {
  return agentServerUrl("vek/servlet/commissionDetail?") +
         platform::formUrlEncode(
             {{"agentId", SharedInstance::sharedInstance().userId().value_or("")},
              {"month", month},
              {"encryptpwd", commissionPasswordDigest()}});
}

platform::ui::URLRequest commissionPageRequest(const std::string& url) {
  platform::ui::URLRequest request{url};
  // The headers are made from the same address that is loaded, so the two must not be given
  // different ones.
  request.headers = agentServerHeaders(url);
  return request;
}
