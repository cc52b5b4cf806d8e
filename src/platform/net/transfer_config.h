#pragma once

// What the network thread needs of a request, copied when it is started, so
// that the caller's thread may go on using the request. Internal to
// platform_net.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The start of the failure message of an answer that grew past maxBodyBytes.
inline constexpr const char* kTooLargeMessage = "the answer is larger than ";

struct TransferConfig {
  std::string url;
  std::string method;
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  double timeout = 10;
  double deadline = 0;      // seconds for the whole request; 0: none
  size_t maxBodyBytes = 0;  // a larger answer body fails the request; 0: none
  std::filesystem::path destination;
  std::filesystem::path temporary;
  bool allowResume = false;
  bool wantsHeaders = false;
  bool wantsData = false;
  bool wantsProgress = false;
};

}  // namespace platform
