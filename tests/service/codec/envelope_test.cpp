// The request and answer pipelines, key choice and the envelope.
#include "service/codec/envelope.h"

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/base64.h"
#include "service/codec/envelope_des.h"
#include "service/codec/gzip.h"
#include "service/codec/json_values.h"
#include "service/codec/md5.h"
#include "service/codec/security_string.h"

namespace service {
namespace {

// Follows a request from JSON to signed envelope and an answer back to JSON. A body is turned into
// GB18030, gzipped, widened from Latin-1 to UTF-8 so that the bytes count as text, enciphered and
// put in Base64; an answer undoes these steps in reverse. The service code picks the key of a
// request, the auth value that of an answer, and this fixed key stands in when there is no session
// key. Some tests override the shared settings and must clear them before they end.
const std::string kFixed = "582039174658203917465820391746";
// Differs from kFixed within the first 24 characters, the part triple DES uses. Keys that differed
// only later would open each other's texts, and the wrong-key cases would prove nothing.
const std::string kSession = "k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs";

// Enciphers arbitrary bytes the way the server would, to build broken answers.
std::string encipherRaw(const std::string& bytes, const std::string& key = kFixed) {
  // TripleDES takes text, so each byte is first made a character: 8b becomes c2 8b. The result is
  // unwrapped unchecked, so the key must have at least 24 bytes.
  return *EnvelopeDES::TripleDES(platform::latin1ToUtf8(bytes), EnvelopeDES::kEncrypt, key);
}

TEST(SecurityString, ChineseTravelsAsGb18030InsideTheGzipStream) {
  const std::string json = "{\"customerName\":\"李四\"}";
  auto p = SecurityString::compressAndEncryption_3DES(json, kSession);
  ASSERT_TRUE(p.has_value());
  // Undo the steps by hand: Base64, triple DES, UTF-8 -> Latin-1, inflate.
  auto text = EnvelopeDES::TripleDES(*p, EnvelopeDES::kDecrypt, kSession);
  ASSERT_TRUE(text.has_value());
  // Going back to Latin-1 gives one byte per character, which restores the gzip stream exactly.
  auto gz = platform::utf8ToLatin1(*text);
  ASSERT_TRUE(gz.has_value());
  EXPECT_EQ(gz->substr(0, 2), "\x1f\x8b");
  // The inflated bytes are GB18030, not the UTF-8 that went in; only DecryptionAndDecompress turns
  // them back.
  EXPECT_EQ(inflateAuto(*gz), platform::utf8ToGb18030(json));
  EXPECT_EQ(SecurityString::DecryptionAndDecompress(*p, kSession), json);
}

TEST(SecurityString, EmptyKeyMeansTheFixedKey) {
  auto withEmpty = SecurityString::compressAndEncryption_3DES("{}", "");
  auto withFixed = SecurityString::compressAndEncryption_3DES("{}", kFixed);
  // Without this check two failed encodings would compare equal below.
  ASSERT_TRUE(withEmpty.has_value());
  EXPECT_EQ(withEmpty, withFixed);
  EXPECT_EQ(SecurityString::DecryptionAndDecompress(*withFixed, ""), "{}");
}

TEST(SecurityString, ShortKeyTextsAreAFailedEncodingNotACrash) {
  EXPECT_FALSE(SecurityString::compressAndEncryption_3DES("{}", "0123456789").has_value());
  EXPECT_FALSE(SecurityString::DecryptionAndDecompress("lH+dOUg3E6o=", "x").has_value());
  // A fixed key too short for triple DES is refused as a setting: the
  // compiled-in key is used instead.
  platform::Settings::shared().set(platform::setting::kEnvelopeKeyText, "12345678");
  EXPECT_EQ(SecurityString::compressAndEncryption_3DES("{}", ""),
            SecurityString::compressAndEncryption_3DES("{}", kFixed));
  EXPECT_TRUE(buildRequestEnvelope({.serviceCode = "0000"}).has_value());
  // The settings are shared by the whole process, so an override left here would reach later
  // tests. The checks above are EXPECTs, which do not return early and skip this line.
  platform::Settings::shared().clearOverrides();
}

TEST(SecurityString, BadAnswersGiveNothing) {
  auto good = SecurityString::compressAndEncryption_3DES("{\"code\":200}", kSession);
  ASSERT_TRUE(good.has_value());
  auto gz = gzipCompress("{\"code\":200,\"message\":\"ok ok ok ok\"}");
  ASSERT_TRUE(gz.has_value());
  std::string corrupt = *gz;
  // Byte 12 lies just past the ten-byte gzip header, so the stream is still recognised but its
  // compressed data is damaged.
  corrupt[12] ^= 0x40;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not Base64", "@@@@"},
      {"missing padding", good->substr(0, good->size() - 1)},
      {"wrong key", *good},
      {"truncated gzip", encipherRaw(gz->substr(0, gz->size() - 6))},
      {"corrupt gzip", encipherRaw(corrupt)},
      {"no stream", encipherRaw("plain text, not compressed")},
      {"not GB18030", encipherRaw(*gzipCompress("\x81\x20\xff"))},
      {"not Latin-1 after deciphering",
       *EnvelopeDES::TripleDES("中文", EnvelopeDES::kEncrypt, kFixed)},
  };
  // Each row is deciphered with kFixed. That makes the untouched `good`, enciphered under
  // kSession, the wrong-key row, while the encipherRaw rows pass the cipher and fail at a later
  // step.
  for (const auto& [what, result] : cases) {
    EXPECT_FALSE(SecurityString::DecryptionAndDecompress(result, kFixed).has_value()) << what;
  }
  // An empty deciphered text passes through as the empty text.
  EXPECT_EQ(SecurityString::DecryptionAndDecompress(encipherRaw(""), kFixed), "");
}

TEST(SecurityString, DigestCoversTokenEnvelopeToken) {
  // The token goes on both sides of the envelope, so an empty one leaves the plain MD5 of the
  // envelope.
  EXPECT_EQ(SecurityString::encryptin_MD5("{}", ""), md5Hex("{}", false));
  EXPECT_EQ(SecurityString::encryptin_MD5("{}", "T"), md5Hex("T{}T", false));
}

TEST(KeyChoice, RequestsAndAnswers) {
  // 0000 and 0048 use the fixed key even when a session key exists; 5001 uses the session key
  // unless it is empty.
  EXPECT_EQ(requestKeyText("0000", kSession), kFixed);
  EXPECT_EQ(requestKeyText("0048", kSession), kFixed);
  EXPECT_EQ(requestKeyText("5001", kSession), kSession);
  EXPECT_EQ(requestKeyText("5001", ""), kFixed);

  // Only a value equal to 1, as number or text, selects the session key. It is no test for truth:
  // 2 and "yes" get the fixed key.
  const std::vector<std::pair<nlohmann::json, std::string>> answers = {
      {1, kSession}, {"1", kSession}, {1.0, kSession}, {nullptr, kFixed},
      {0, kFixed},   {"0", kFixed},   {2, kFixed},     {"yes", kFixed},
  };
  for (const auto& [auth, key] : answers) EXPECT_EQ(answerKeyText(auth, kSession), key) << auth;
  EXPECT_EQ(answerKeyText(1, ""), kFixed);
}

TEST(RequestEnvelope, EmptyBodyBeforeAuthentication) {
  auto env = buildRequestEnvelope({.serviceCode = "0000"});
  ASSERT_TRUE(env.has_value());
  // The whole text is pinned because the digest covers these exact bytes. Members come out sorted
  // by name, and a request without a body sends null rather than leaving the member out.
  EXPECT_EQ(env->text,
            "{\"body\":null,\"header\":{\"appToken\":\"\",\"appVersion\":\"7\",\"clientType\":"
            "\"03\",\"serviceCode\":\"0000\"}}");
  EXPECT_EQ(env->digest, md5Hex(env->text, false));
}

TEST(RequestEnvelope, BodyIsEncipheredUnderTheChosenKeyAndSigned) {
  const nlohmann::json body = {{"userName", "agent01"}, {"password", "123456"}};
  // One code for each key, so the same body is checked under both.
  for (const std::string code : {"0000", "5001"}) {
    auto env = buildRequestEnvelope({.serviceCode = code,
                                     .appToken = "TOKEN",
                                     .sessionKey = kSession,
                                     .body = body,
                                     .extraHeader = {{"deviceNo", "D1"}, {"appType", "02"}}});
    ASSERT_TRUE(env.has_value());
    const auto& header = env->envelope["header"];
    EXPECT_EQ(header["appToken"], "TOKEN");
    EXPECT_EQ(header["serviceCode"], code);
    EXPECT_EQ(header["deviceNo"], "D1");
    EXPECT_EQ(header["appType"], "02");
    const std::string param = env->envelope["body"]["param"];
    const std::string key = code == "0000" ? kFixed : kSession;
    EXPECT_EQ(SecurityString::DecryptionAndDecompress(param, key), compactJson(body));
    // The text sent must be the serialised form of the envelope kept beside it, or the digest
    // would sign something else.
    EXPECT_EQ(env->text, compactJson(env->envelope));
    EXPECT_EQ(env->digest, md5Hex("TOKEN" + env->text + "TOKEN", false));
  }
}

TEST(RequestEnvelope, AppVersionIsTheIntegerOfTheBuildNumber) {
  platform::Settings::shared().set(platform::setting::kBundleVersion, "12.5");
  auto env = buildRequestEnvelope({.serviceCode = "5065"});
  // Cleared before the ASSERT below, which would leave the test early and keep the override alive.
  platform::Settings::shared().clearOverrides();
  ASSERT_TRUE(env.has_value());
  EXPECT_EQ(env->envelope["header"]["appVersion"], "12");
}

TEST(RequestEnvelope, BinaryMembersBecomeBase64Encoding) {
  nlohmann::json body = {{"name", "x"},
                         {"picture", nlohmann::json::binary(std::vector<uint8_t>(46, 0x5a))}};
  // Works in place and leaves other members alone. The 46 bytes give a text with both a blank and
  // padding, so the spaced layout is told apart from plain Base64.
  encodeBinaryMembers(body);
  EXPECT_EQ(body["name"], "x");
  EXPECT_EQ(body["picture"], base64Encoding(std::string(46, '\x5a')));
}

TEST(AnswerDecoding, KeyFromAuthAndJsonParsing) {
  const auto r = *SecurityString::compressAndEncryption_3DES("{\"code\":201}", kSession);
  EXPECT_EQ(decodeAnswerResult(r, "1", kSession), nlohmann::json({{"code", 201}}));
  // A null auth selects the fixed key, which cannot open a text enciphered under the session key.
  EXPECT_FALSE(decodeAnswerResult(r, nullptr, kSession).has_value());
  // A result that is not a string is refused even though the auth value is good.
  EXPECT_FALSE(decodeAnswerResult(42, 1, kSession).has_value());
  const auto notJson = *SecurityString::compressAndEncryption_3DES("<html>", kFixed);
  // decodeAnswerText stops at the deciphered text, so anything readable passes; decodeAnswerResult
  // also parses it and gives nothing for text that is not JSON.
  EXPECT_EQ(decodeAnswerText(notJson, 0, kSession), "<html>");
  EXPECT_FALSE(decodeAnswerResult(notJson, 0, kSession).has_value());
}

}  // namespace
}  // namespace service
