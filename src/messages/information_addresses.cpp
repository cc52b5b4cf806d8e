/*
 * Joins a fixed servlet path ending in "?" to a form-encoded query, so that an "&" or "=" inside a
 * value cannot start another parameter.
 */
#include "messages/information_addresses.h"

#include <utility>
#include <vector>

#include "platform/net/http_request.h"
#include "service/request/server_address.h"

namespace information_addresses {

std::string newsPicture(const std::string& newsId) {
  return agentServerUrl("vek/servlet/getNewsPictureServlet?") +
         platform::formUrlEncode({{"infoId", newsId}});
}

std::string detailPage(const std::string& id, const std::string& type,
                       const std::string& modifyId) {
  std::vector<std::pair<std::string, std::string>> values = {{"id", id}, {"type", type}};
  // Without a value the name is left out too, rather than sent as "modifyId=".
  if (!modifyId.empty()) values.emplace_back("modifyId", modifyId);
  return agentServerUrl("vek/servlet/informationDetailServlet?") + platform::formUrlEncode(values);
}

}  // namespace information_addresses
