#pragma once

// What the network thread needs of a request, copied when it is started, so
// that the caller's thread may go on using the request. Internal to
// platform_net.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct TransferConfig {
  std::string url;
  std::string method;
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  double timeout = 10;
  std::filesystem::path destination;
  std::filesystem::path temporary;
  bool allowResume = false;
  bool wantsHeaders = false;
  bool wantsData = false;
  bool wantsProgress = false;
};

}  // namespace platform
