/*
 * Puts the agent server's "vek" address before a path, or gives nullopt when the path breaks a
 * rule; the query and fragment are kept but not checked.
 */
#include "products/product_detail_address.h"

#include "service/request/server_address.h"

std::optional<std::string> productDetailPageUrl(const std::string& detailUrl) {
  if (detailUrl.empty() || detailUrl[0] != '/' || detailUrl.starts_with("//")) return std::nullopt;
  const std::string path = detailUrl.substr(0, detailUrl.find_first_of("?#"));
  if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
    return std::nullopt;
  // A ".." step anywhere in the path ("/../x", "/a/..").
  for (size_t at = path.find(".."); at != std::string::npos; at = path.find("..", at + 1)) {
    // The path starts with '/', so at is at least 1: "/a..b" passes, "/a/.." does not.
    const bool startsStep = path[at - 1] == '/';
    const bool endsStep = at + 2 == path.size() || path[at + 2] == '/';
    if (startsStep && endsStep) return std::nullopt;
  }
  return agentServerUrl("vek") + detailUrl;
}
