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
