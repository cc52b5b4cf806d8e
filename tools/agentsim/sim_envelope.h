#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "services/services.h"

namespace agentsim {

class SimDatabase;

// A request envelope as the server reads it.
struct ReceivedEnvelope {
  std::string serviceCode;          // as far as it could be read
  std::optional<ServiceCall> call;  // no value: refused, see refusal
  std::string refusal;
  std::string key;          // the key of the request, used again for the answer
  bool sessionKey = false;  // the key is the session key issued with the token
};

// The codes that come before authentication: enciphered with the fixed key,
// whatever token they carry.
bool usesFixedKey(std::string_view serviceCode);

// Checks the digest over the raw body bytes, chooses the key (the fixed key
// for the codes before authentication, else the key issued with the token;
// any other code without a live token is refused) and decodes "param".
ReceivedEnvelope readRequestEnvelope(std::string_view rawBody, std::string_view digest,
                                     SimDatabase& db);

// {"header":{"auth":1 or 0,"serviceCode":...},"body":{"result":R}}, auth 1
// exactly when R is enciphered with the session key.
std::string answerEnvelope(const std::string& serviceCode, const nlohmann::json& answer,
                           const std::string& key, bool sessionKey);
// An envelope without "body", the message in the header.
std::string headerOnlyEnvelope(const std::string& serviceCode, const std::string& message);
// An envelope whose "result" does not decode.
std::string undecodableEnvelope(const std::string& serviceCode, bool sessionKey);

}  // namespace agentsim
