#pragma once

// One service request to agentsim through the HTTP client and the codec, as
// the application sends it.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/net/http_request.h"

namespace simtest {

struct Session {
  std::string appToken;
  std::string key;
};

struct Exchange {
  std::shared_ptr<platform::HttpRequest> request;
  std::optional<nlohmann::json> envelope;  // the answer text parsed as JSON
  std::optional<nlohmann::json> answer;    // the decoded "result"
  bool ended = false;
};

struct ExchangeOptions {
  double timeout = 5;
  std::string digest{};  // overrides the computed digest when not empty
};

Exchange exchange(const std::string& mainUrl, const std::string& serviceCode,
                  const nlohmann::json& body, const Session& session = {},
                  const ExchangeOptions& options = {});

// "0000" with the device's parameters: the app token and session key, or
// no value when the answer lacks them.
std::optional<Session> authenticate(const std::string& mainUrl, const nlohmann::json& device);

// "5001" with the session's token, as the application signs in: the
// answer's code (-1 when none came). An agent's codes need a token that
// agent signed in with.
int64_t signIn(const std::string& mainUrl, const Session& session, const std::string& userName,
               const std::string& password);

}  // namespace simtest
