/*
 * Builds the signed, enciphered envelope of a request and decodes the body of an answer. Both
 * directions choose between the fixed key text and the session key, but by different rules:
 * requests go by service code, answers by the "auth" of their header. A failed cipher or decoding
 * step comes back as no value.
 */
#include "service/codec/envelope.h"

#include "platform/foundation/settings.h"
#include "service/codec/base64.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

namespace service {

std::string requestKeyText(std::string_view serviceCode, std::string_view sessionKey) {
  if (serviceCode == "0000" || serviceCode == "0048" || sessionKey.empty())
    return SecurityString::fixedKeyText();
  return std::string(sessionKey);
}

std::string answerKeyText(const nlohmann::json& auth, std::string_view sessionKey) {
  // An answer marked 1 still falls back to the fixed key text when no session key is held.
  if (integerValue(auth) == 1 && !sessionKey.empty()) return std::string(sessionKey);
  return SecurityString::fixedKeyText();
}

std::string appVersionText() {
  const auto build = platform::Settings::shared().text(platform::setting::kBundleVersion);
  return std::to_string(integerValue(nlohmann::json(build)));
}

std::optional<RequestEnvelope> buildRequestEnvelope(const RequestEnvelopeParts& parts) {
  // The extra members are copied first, so the four set below win over any of the same name.
  nlohmann::json header =
      parts.extraHeader.is_object() ? parts.extraHeader : nlohmann::json::object();
  header["appToken"] = parts.appToken;
  header["appVersion"] = appVersionText();
  header["clientType"] = "03";
  header["serviceCode"] = parts.serviceCode;

  const nlohmann::json body = parts.body.is_object() ? parts.body : nlohmann::json::object();
  // Every body goes through the whole pipeline, also one that is then dropped.
  auto param = SecurityString::compressAndEncryption_3DES(
      compactJson(body), requestKeyText(parts.serviceCode, parts.sessionKey));
  if (!param) return std::nullopt;

  RequestEnvelope out;
  out.envelope = {{"header", std::move(header)},
                  {"body", body.empty() ? nlohmann::json(nullptr)
                                        : nlohmann::json{{"param", std::move(*param)}}}};
  out.text = compactJson(out.envelope);
  // The digest covers the exact text just written, so that text has to be posted unchanged;
  // writing the JSON anew could alter the bytes and break the match.
  out.digest = SecurityString::encryptin_MD5(out.text, parts.appToken);
  return out;
}

void encodeBinaryMembers(nlohmann::json& body) {
  if (!body.is_object()) return;
  // Looks only at direct members; binary values nested deeper stay as they are.
  // buildRequestEnvelope does not call this itself.
  for (auto& [name, value] : body.items()) {
    if (!value.is_binary()) continue;
    const auto& bytes = value.get_binary();
    // The Base64 text is complete before the assignment replaces the value that owns the bytes.
    value =
        base64Encoding(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

std::optional<std::string> decodeAnswerText(const nlohmann::json& result,
                                            const nlohmann::json& auth,
                                            std::string_view sessionKey) {
  if (!result.is_string()) return std::nullopt;
  return SecurityString::DecryptionAndDecompress(result.get_ref<const std::string&>(),
                                                 answerKeyText(auth, sessionKey));
}

std::optional<nlohmann::json> decodeAnswerResult(const nlohmann::json& result,
                                                 const nlohmann::json& auth,
                                                 std::string_view sessionKey) {
  auto text = decodeAnswerText(result, auth, sessionKey);
  // A text that cannot be decoded and one that is not JSON look the same to the caller.
  if (!text) return std::nullopt;
  return parseJson(*text);
}

}  // namespace service
