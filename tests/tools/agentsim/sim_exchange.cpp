/*
 * Sends one service request to agentsim and waits for its answer, so that a test reads as
 * straight-line code. Each call goes through exchange, which makes the envelope, posts it and
 * decodes what comes back. The session that authenticate returns is what signIn and later
 * exchanges pass in, so authentication comes first.
 */
#include "sim_exchange.h"

#include "platform/foundation/run_loop.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"

namespace simtest {

Exchange exchange(const std::string& mainUrl, const std::string& serviceCode,
                  const nlohmann::json& body, const Session& session,
                  const ExchangeOptions& options) {
  Exchange out;
  auto envelope = service::buildRequestEnvelope({.serviceCode = serviceCode,
                                                 .appToken = session.appToken,
                                                 .sessionKey = session.key,
                                                 .body = body,
                                                 .extraHeader = nlohmann::json::object()});
  if (!envelope) return out;
  // Only the digest in the URL changes; the envelope text stays as built, so a wrong signature can
  // be sent over a sound request.
  const std::string digest = options.digest.empty() ? envelope->digest : options.digest;
  out.request =
      platform::HttpRequest::post(mainUrl + digest, envelope->text, platform::ByteCap::answers());
  out.request->timeout = options.timeout;
  out.request->serviceCode = serviceCode;
  out.request->startAsynchronous();
  // The wait outlasts the request's own timeout, which can so end it first: the default 5 s gives
  // 5 * 1.5 + 5 = 12.5 s. If even that passes, ended stays false.
  out.ended = platform::RunLoop::main().runUntil([&] { return out.request->hasEnded(); },
                                                 options.timeout * 1.5 + 5);
  if (!out.request->isFinished()) return out;
  auto text = out.request->response().text();
  if (text) out.envelope = service::parseJson(*text);
  if (out.envelope) {
    const auto& result = service::member(service::member(*out.envelope, "body"), "result");
    const auto& auth = service::member(service::member(*out.envelope, "header"), "auth");
    // The header's auth tells which key the result was enciphered with, the fixed one or the
    // session's.
    if (!result.is_null()) out.answer = service::decodeAnswerResult(result, auth, session.key);
  }
  return out;
}

std::optional<Session> authenticate(const std::string& mainUrl, const nlohmann::json& device) {
  auto x = exchange(mainUrl, "0000", device);
  // A member missing from the object reads as null here, so it fails the string test.
  if (!x.answer || !(*x.answer)["appToken"].is_string() || !(*x.answer)["key"].is_string())
    return std::nullopt;
  return Session{(*x.answer)["appToken"].get<std::string>(), (*x.answer)["key"].get<std::string>()};
}

int64_t signIn(const std::string& mainUrl, const Session& session, const std::string& userName,
               const std::string& password) {
  auto x = exchange(mainUrl, "5001",
                    {{"userName", userName}, {"password", password}, {"deviceKey", session.key}},
                    session);
  return x.answer ? x.answer->value("code", int64_t{-1}) : -1;
}

}  // namespace simtest
