#pragma once

// What the network thread needs of a request, copied when it is started, so
// that the caller's thread may go on using the request. Internal to
// platform_net.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/byte_cap.h"

namespace platform {

// The start of the failure message of an answer that grew past its cap.
inline constexpr const char* kTooLargeMessage = "the answer is larger than ";
// The start of the failure message of a download whose answer was not the
// rest, or not the whole, of the file announced; its partial file is gone.
inline constexpr const char* kResumeRefusedMessage = "the answer does not complete the file";
// The failure message of an answer whose bytes are not those of the digest
// the server gave; a download's partial file is gone.
inline constexpr const char* kDigestMismatchMessage = "the file does not match its digest";

// The start of the failure message of a redirect not followed: one of a
// request with a body, or one to another scheme, host or port.
inline constexpr const char* kRedirectRefusedMessage = "redirect not followed";

struct TransferConfig {
  explicit TransferConfig(ByteCap cap) : maxBytes(cap) {}

  std::string url;
  std::string method;
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  double timeout = 10;
  double deadline = 0;  // seconds for the whole request; 0: none
  ByteCap maxBytes;     // a larger answer body or file fails the request
  std::filesystem::path destination;
  std::filesystem::path temporary;
  bool allowResume = false;
  bool wantsHeaders = false;
  bool wantsData = false;
  bool wantsProgress = false;
};

}  // namespace platform
