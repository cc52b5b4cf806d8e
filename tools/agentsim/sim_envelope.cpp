/*
 * Opens request envelopes and builds the answers to them. readRequestEnvelope checks in a fixed
 * order: JSON, digest, key, then param; the first failure sets refusal and leaves call without a
 * value. The key and sessionKey it reports are the arguments the answer functions take, so an
 * answer can be enciphered as its request was. answerEnvelope makes the text in one go,
 * answerEnvelopeStream hands it out in pieces, and aroundResult gives both the same surroundings.
 */
#include "sim_envelope.h"

#include "answer_packer.h"
#include "app_tokens.h"
#include "request_limits.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

namespace agentsim {

bool usesFixedKey(std::string_view serviceCode) {
  return serviceCode == "0000" || serviceCode == "0048";
}

ReceivedEnvelope readRequestEnvelope(std::string_view rawBody, std::string_view digest,
                                     SimDatabase& db, std::string_view source) {
  ReceivedEnvelope out;
  auto envelope = service::parseJson(rawBody);
  if (!envelope || !envelope->is_object()) {
    out.refusal = "请求不是JSON";
    return out;
  }
  const auto& header = service::member(*envelope, "header");
  out.serviceCode = service::textValue(service::member(header, "serviceCode"));
  const std::string appToken = service::textValue(service::member(header, "appToken"));
  // The token goes into the digest, so it has to be read from the header before the digest can be
  // checked. serviceCode is already filled in, so a refusal here still tells which code was asked
  // for.
  if (service::SecurityString::encryptin_MD5(rawBody, appToken) != digest) {
    out.refusal = "数字签名错误";
    return out;
  }
  bool signedOut = false;
  int64_t boundAgentId = 0;
  std::string device;
  // On this branch the token is not looked up: signedOut stays false, the agent id 0 and the
  // device empty, even when the header carries a token.
  if (usesFixedKey(out.serviceCode)) {
    out.key = service::SecurityString::fixedKeyText();
  } else {
    // Every other code speaks for an authenticated application: it needs a
    // token that "0000" issued and that has not expired.
    auto session = appToken.empty() ? std::nullopt : sessionOf(db, appToken);
    if (!session) {
      out.refusal = "程序认证失败,请重新认证";
      return out;
    }
    out.key = session->key;
    out.sessionKey = true;
    signedOut = session->signedOut;
    boundAgentId = session->agentId;
    device = session->deviceNo;
  }
  nlohmann::json body = nlohmann::json::object();
  const auto& param = service::member(service::member(*envelope, "body"), "param");
  // A null param leaves body an empty object, so the call still goes through. Any other value must
  // be a string that deciphers, inflates within kMaxInflatedBytes and parses to a JSON object, or
  // the request is refused.
  if (!param.is_null()) {
    auto text = param.is_string() ? service::SecurityString::DecryptionAndDecompress(
                                        param.get<std::string>(), out.key, kMaxInflatedBytes)
                                  : std::nullopt;
    auto decoded = text ? service::parseJson(*text) : std::nullopt;
    if (!decoded || !decoded->is_object()) {
      out.refusal = "请求内容无法解析";
      return out;
    }
    body = std::move(*decoded);
  }
  out.call = ServiceCall{out.serviceCode, appToken,     header, std::move(body),
                         signedOut,       boundAgentId, device, std::string(source)};
  return out;
}

namespace {

// An envelope's text around its result ("{"body":{"result":"" and the rest,
// the members in the order of their names): Base64 has no character to
// escape, so the result goes between the two as it is.
std::pair<std::string, std::string> aroundResult(const std::string& serviceCode, bool sessionKey) {
  // With code 5001 and the session key, header is {"header":{"auth":1,"serviceCode":"5001"}}.
  // Dropping its first brace lets it follow the body as the second member, and its last brace then
  // closes the whole envelope.
  const std::string header = service::compactJson(
      {{"header", {{"auth", sessionKey ? 1 : 0}, {"serviceCode", serviceCode}}}});
  return {"{\"body\":{\"result\":\"", "\"}," + header.substr(1)};
}

}  // namespace

std::string answerEnvelope(const std::string& serviceCode, const nlohmann::json& answer,
                           const std::string& key, bool sessionKey) {
  auto result =
      service::SecurityString::compressAndEncryption_3DES(service::compactJson(answer), key);
  if (!result) return headerOnlyEnvelope(serviceCode, "应答加密失败");
  const auto [before, after] = aroundResult(serviceCode, sessionKey);
  std::string text;
  text.reserve(before.size() + result->size() + after.size());
  return text.append(before).append(*result).append(after);
}

EnvelopeStream::EnvelopeStream(std::string before, std::unique_ptr<EncipheredResult> result,
                               std::string after)
    : before_(std::move(before)), result_(std::move(result)), after_(std::move(after)) {}

// Ask before the first next(), which moves before_ and after_ out.
size_t EnvelopeStream::size() const {
  return before_.size() + (result_ ? result_->size() : 0) + after_.size();
}

std::string EnvelopeStream::next() {
  // Empty parts are skipped, because an empty piece tells the reader that the envelope has ended.
  for (; part_ < 3; ++part_) {
    std::string piece;
    if (part_ == 0) piece = std::move(before_);
    if (part_ == 1 && result_) piece = result_->next();
    if (part_ == 2) piece = std::move(after_);
    if (!piece.empty()) {
      // The two outer texts go out whole, so the part is left at once; the result stays current
      // until it gives an empty piece.
      if (part_ != 1) ++part_;
      return piece;
    }
  }
  return {};
}

std::unique_ptr<EnvelopeStream> answerEnvelopeStream(const std::string& serviceCode,
                                                     const AnswerText& write,
                                                     const std::string& key, bool sessionKey) {
  AnswerPacker packer;
  write([&packer](std::string_view piece) { packer.write(piece); });
  auto result = packer.finish(key);
  if (!result)
    return std::make_unique<EnvelopeStream>(headerOnlyEnvelope(serviceCode, "应答加密失败"),
                                            nullptr, "");
  auto [before, after] = aroundResult(serviceCode, sessionKey);
  return std::make_unique<EnvelopeStream>(std::move(before), std::move(result), std::move(after));
}

std::string readWhole(EnvelopeStream& envelope) {
  // The promised length is taken first and compared at the end: a result that stops early leaves
  // the text short, and "" is returned instead of a cut envelope.
  const size_t size = envelope.size();
  std::string text;
  text.reserve(size);
  for (std::string piece = envelope.next(); !piece.empty(); piece = envelope.next()) text += piece;
  return text.size() == size ? text : "";
}

std::string headerOnlyEnvelope(const std::string& serviceCode, const std::string& message) {
  return service::compactJson(
      {{"header", {{"auth", 0}, {"serviceCode", serviceCode}, {"message", message}}}});
}

std::string undecodableEnvelope(const std::string& serviceCode, bool sessionKey) {
  return service::compactJson(
      {{"header", {{"auth", sessionKey ? 1 : 0}, {"serviceCode", serviceCode}}},
       {"body", {{"result", "this is not an enciphered answer"}}}});
}

}  // namespace agentsim
