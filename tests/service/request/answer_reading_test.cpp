// Hostile answers on the request layer's answer path: the decoded answer is
// logged (masked) or refused as undecodable, never a crash.
#include "service/request/answer_reading.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "support/hostile_values.h"

namespace {

std::string answerBody(const std::string& resultText) {
  auto result = service::SecurityString::compressAndEncryption_3DES(resultText, "");
  return service::compactJson({{"header", {{"auth", 0}, {"serviceCode", "5001"}}},
                               {"body", {{"result", result.value_or("")}}}});
}

class AnswerReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override { platform::setLogSink(nullptr); }
  std::vector<std::string> lines;
};

TEST_F(AnswerReadingTest, HostileResultsAreDecodedAndLoggedMasked) {
  for (const auto& [name, text] : testenv::hostileJsonObjects()) {
    SCOPED_TRACE(name);
    lines.clear();
    const auto reading = readAnswer(answerBody(text), "", "5001", "");
    ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
    EXPECT_EQ(service::integerValue(service::member(reading.answer, "code")), 200);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("\"password\":\"xxx"), std::string::npos);
  }
}

TEST_F(AnswerReadingTest, ResultsNestedTooDeepAreUndecodable) {
  for (const auto& [name, text] : testenv::tooDeepJsonTexts()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readAnswer(answerBody(text), "", "5001", "").kind, AnswerReading::Kind::kUndecodable);
  }
}

TEST_F(AnswerReadingTest, EnvelopesNestedTooDeepAreNotJson) {
  for (const auto& [name, text] : testenv::tooDeepJsonTexts()) {
    SCOPED_TRACE(name);
    const std::string body = "{\"header\":{\"auth\":0},\"body\":{\"result\":" + text + "}}";
    EXPECT_EQ(readAnswer(body, "", "5001", "").kind, AnswerReading::Kind::kNotJson);
  }
}

}  // namespace

namespace {

// A customer list as "5074" answers it, with identity numbers, mobiles and a
// bank account; the decoded answer's log line shows only their ends.
TEST_F(AnswerReadingTest, ACustomerListIsLoggedWithoutFullPersonalNumbers) {
  const nlohmann::json answer = {
      {"code", 200},
      {"customerList",
       {{{"name", "王芳"}, {"certiCode", "110105198503152321"}, {"mobile", "13812345678"}},
        {{"name", "李伟"},
         {"certiCode", "11010119900307757X"},
         {"phone", "13900139000"},
         {"accountNo", "6222020200112233445"}}}}};
  const auto reading = readAnswer(answerBody(service::compactJson(answer)), "", "5074", "");
  ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
  EXPECT_EQ(reading.answer, answer) << "the answer itself is whole";
  ASSERT_EQ(lines.size(), 1u);
  for (const char* full : {"110105198503152321", "11010119900307757X", "13812345678", "13900139000",
                           "6222020200112233445"})
    EXPECT_EQ(lines[0].find(full), std::string::npos) << full;
  for (const char* kept : {"110105********2321", "110101********757X", "138****5678"})
    EXPECT_NE(lines[0].find(kept), std::string::npos) << kept;
}

}  // namespace
