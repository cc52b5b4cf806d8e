#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Key choice. The fixed key text serves "0000", "0048" and every request
// while no session key is held; answers use the session key exactly when
// their header's "auth" reads as the integer 1 (the number 1 or the text "1").
std::string requestKeyText(std::string_view serviceCode, std::string_view sessionKey);
std::string answerKeyText(const nlohmann::json& auth, std::string_view sessionKey);

// "appVersion" of the header: the decimal text of the integer value of the
// build number (the setting bundleVersion).
std::string appVersionText();

// What one request envelope is made of.
struct RequestEnvelopeParts {
  std::string serviceCode{};
  std::string appToken{};    // the empty text until the application is authenticated
  std::string sessionKey{};  // the empty text when none is held
  // The completed body dictionary (a JSON object; null stands for an empty one).
  nlohmann::json body = nlohmann::json::object();
  // Header members beyond "appToken", "appVersion", "clientType" and
  // "serviceCode" ("deviceToken", or "deviceNo" and "appType").
  nlohmann::json extraHeader = nlohmann::json::object();
};

struct RequestEnvelope {
  nlohmann::json envelope;  // {"header": {...}, "body": {"param": P} or null}
  std::string text;         // the compact JSON text exactly as posted (UTF-8)
  std::string digest;       // 32 lower-case hexadecimal digits for "vek/main?digest="
};

// Builds the header, enciphers the body into "param" ("body" is null when the
// body dictionary has no member), writes the envelope and signs it. No value
// when the body cannot be enciphered (for example a key shorter than 24 bytes).
std::optional<RequestEnvelope> buildRequestEnvelope(const RequestEnvelopeParts& parts);

// Replaces every binary value of the body object (nlohmann's binary type) by
// its base64Encoding text.
void encodeBinaryMembers(nlohmann::json& body);

// Decodes an answer envelope's body "result" R, choosing the key from the
// answer header's "auth". No value when R is not a text or cannot be decoded.
std::optional<std::string> decodeAnswerText(const nlohmann::json& result,
                                            const nlohmann::json& auth,
                                            std::string_view sessionKey);
// The same, parsed: no value when the decoded text is not JSON.
std::optional<nlohmann::json> decodeAnswerResult(const nlohmann::json& result,
                                                 const nlohmann::json& auth,
                                                 std::string_view sessionKey);

}  // namespace service
