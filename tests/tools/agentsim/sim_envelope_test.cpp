// The server's side of the envelope, on its own database: which request
// envelopes are read and with which key, what each refused one is told, and
// that every answer envelope reads back with the key its header names.
#include "sim_envelope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app_tokens.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "sim_clock.h"
#include "support/test_env.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace sim_envelope_test {

class SimEnvelope : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(setSimClock(1804708800));
    static int made = 0;
    db_ = SimDatabase::open(testenv::freshDir("sim_envelope_" + std::to_string(++made)) / "sim.db");
    ASSERT_TRUE(db_);
    auto issued = issueAppToken(*db_, "D-ENVELOPE");
    ASSERT_TRUE(issued);
    token_ = *issued;
  }
  ReceivedEnvelope read(const std::string& text, const std::string& digest) {
    return readRequestEnvelope(text, digest, *db_, "10.0.0.3");
  }
  // An envelope as the application makes it.
  ReceivedEnvelope send(const std::string& code, const std::string& appToken,
                        const std::string& sessionKey, nlohmann::json body) {
    auto made = service::buildRequestEnvelope({code, appToken, sessionKey, std::move(body)});
    EXPECT_TRUE(made);
    return made ? read(made->text, made->digest) : ReceivedEnvelope{};
  }
  // An envelope with the given body member, signed as the application signs.
  ReceivedEnvelope sendBody(const std::string& code, const nlohmann::json& body) {
    const std::string text = service::compactJson(
        {{"header", {{"serviceCode", code}, {"appToken", token_.appToken}}}, {"body", body}});
    return read(text, service::SecurityString::encryptin_MD5(text, token_.appToken));
  }

  std::unique_ptr<SimDatabase> db_;
  IssuedToken token_;
};

// The codes before authentication are read with the fixed key, whatever
// token they carry, and speak for no agent; every other code needs a live
// token and is read with its session key.
TEST_F(SimEnvelope, EachCodeIsReadWithItsKey) {
  ASSERT_TRUE(recordSignIn(*db_, token_.appToken, 1024));
  struct Case {
    const char* code;
    std::string appToken;
    std::string sessionKey;
    bool fixedKey;
  };
  const Case cases[] = {
      {"0000", "", "", true},
      {"0048", "", "", true},
      {"0048", token_.appToken, "", true},
      {"5001", token_.appToken, token_.key, false},
      {"5002", token_.appToken, token_.key, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto got = send(c.code, c.appToken, c.sessionKey, {{"userName", "agent01"}});
    ASSERT_TRUE(got.call) << got.refusal;
    EXPECT_EQ(got.serviceCode, c.code);
    EXPECT_EQ(got.sessionKey, !c.fixedKey);
    EXPECT_EQ(got.key, c.fixedKey ? service::SecurityString::fixedKeyText() : token_.key);
    EXPECT_EQ(got.call->body, nlohmann::json({{"userName", "agent01"}}));
    EXPECT_EQ(got.call->boundAgentId, c.fixedKey ? 0 : 1024);
    EXPECT_FALSE(got.call->signedOut);
    EXPECT_EQ(got.call->device, c.fixedKey ? "" : "D-ENVELOPE");
    EXPECT_EQ(got.call->source, "10.0.0.3");
  }
  ASSERT_TRUE(recordSignOut(*db_, token_.appToken));
  const auto signedOut = send("5002", token_.appToken, token_.key, {{"a", "1"}});
  ASSERT_TRUE(signedOut.call);
  EXPECT_TRUE(signedOut.call->signedOut);
  // No body member: an empty body.
  const auto empty = send("5002", token_.appToken, token_.key, nlohmann::json::object());
  ASSERT_TRUE(empty.call) << empty.refusal;
  EXPECT_EQ(empty.call->body, nlohmann::json::object());
}

// What a refused envelope is told, before any service reads it.
TEST_F(SimEnvelope, ARefusedEnvelopeIsToldWhy) {
  const std::string notAuthenticated = "程序认证失败,请重新认证";
  const std::string unreadable = "请求内容无法解析";
  struct Case {
    const char* name;
    std::function<ReceivedEnvelope()> received;
    std::string refusal;
  };
  const std::string array = "[1]";
  const Case cases[] = {
      {"not JSON", [&] { return read("{", service::SecurityString::encryptin_MD5("{", "")); },
       "请求不是JSON"},
      {"not an object",
       [&] { return read(array, service::SecurityString::encryptin_MD5(array, "")); },
       "请求不是JSON"},
      {"a wrong digest",
       [&] {
         auto made = service::buildRequestEnvelope({"0000", "", "", {{"a", "1"}}});
         return read(made->text, std::string(32, '0'));
       },
       "数字签名错误"},
      {"no token",
       [&] {
         return send("5001", "", token_.key, {{"a", "1"}});
       },
       notAuthenticated},
      {"an unknown token",
       [&] {
         return send("5001", std::string(32, 'a'), token_.key, {{"a", "1"}});
       },
       notAuthenticated},
      {"a param that does not decode",
       [&] {
         return sendBody("5001", {{"param", "AAAA"}});
       },
       unreadable},
      {"a param that is no text",
       [&] {
         return sendBody("5001", {{"param", 12}});
       },
       unreadable},
      {"a param that decodes to no object",
       [&] {
         return sendBody("5001", {{"param", *service::SecurityString::compressAndEncryption_3DES(
                                                "[1,2]", token_.key)}});
       },
       unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = c.received();
    EXPECT_FALSE(got.call);
    EXPECT_EQ(got.refusal, c.refusal);
  }
}

// Every answer envelope reads back, whole or piece by piece (a large one
// too), with the key its "auth" names; one that cannot be enciphered says
// so in its header.
TEST_F(SimEnvelope, AnAnswerEnvelopeReadsBackWithTheKeyItsHeaderNames) {
  // Letters that hardly deflate, so that the result comes in several pieces
  // (its gzip bytes are read some 64 KB at a time).
  std::string letters;
  uint32_t state = 1;
  while (letters.size() < 200000) {
    state = state * 1103515245u + 12345u;
    letters += static_cast<char>('a' + (state >> 16) % 26);
  }
  const nlohmann::json answer = {{"code", 200}, {"message", "登录成功"}, {"letters", letters}};
  const std::string fixedKey = service::SecurityString::fixedKeyText();
  for (const bool sessionKey : {true, false}) {
    SCOPED_TRACE(sessionKey ? "the session key" : "the fixed key");
    const std::string key = sessionKey ? token_.key : fixedKey;
    auto stream = answerEnvelopeStream(
        "5001", [&](const auto& sink) { sink(service::compactJson(answer)); }, key, sessionKey);
    const size_t announced = stream->size();
    const std::string streamed = readWhole(*stream);
    EXPECT_EQ(streamed.size(), announced);
    for (const std::string& text : {answerEnvelope("5001", answer, key, sessionKey), streamed}) {
      auto envelope = service::parseJson(text);
      ASSERT_TRUE(envelope) << text;
      const auto& header = (*envelope)["header"];
      EXPECT_EQ(header, nlohmann::json({{"auth", sessionKey ? 1 : 0}, {"serviceCode", "5001"}}));
      EXPECT_EQ(
          service::decodeAnswerResult((*envelope)["body"]["result"], header["auth"], token_.key),
          answer);
    }
    auto undecodable = service::parseJson(undecodableEnvelope("5001", sessionKey));
    ASSERT_TRUE(undecodable);
    EXPECT_EQ((*undecodable)["header"]["auth"], sessionKey ? 1 : 0);
  }
  const nlohmann::json failed = {
      {"header", {{"auth", 0}, {"serviceCode", "5001"}, {"message", "应答加密失败"}}}};
  EXPECT_EQ(service::parseJson(answerEnvelope("5001", answer, "short", true)), failed);
  auto stream = answerEnvelopeStream(
      "5001", [&](const auto& sink) { sink(service::compactJson(answer)); }, "short", true);
  EXPECT_EQ(service::parseJson(readWhole(*stream)), failed);
}

}  // namespace sim_envelope_test
}  // namespace agentsim
