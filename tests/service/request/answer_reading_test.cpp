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

// The bounds of an answer: what inflates past the text bound, or parses to
// more values than the value bound, is too large; what stays within both
// is read whole.
TEST_F(AnswerReadingTest, AnswersPastTheirBoundsAreTooLarge) {
  // Fixed bounds: nothing grows with the size on the wire.
  const AnswerBounds bounds{
      .maxTextBytes = 1000, .maxValues = 50, .textPerWireByte = 0, .valuesPerWireByte = 0};
  auto list = [](int n) {
    std::string text = "{\"code\":200,\"l\":[";
    for (int i = 0; i < n; ++i) text += i ? ",{}" : "{}";
    return text + "]}";
  };
  struct Row {
    const char* name;
    std::string text;
    AnswerReading::Kind kind;
  };
  const Row rows[] = {
      // The object, "code", the list and its elements.
      {"AtTheValueBound", list(47), AnswerReading::Kind::kDecoded},
      {"OneValuePast", list(48), AnswerReading::Kind::kTooLarge},
      {"AtTheTextBound", "{\"code\":200," + std::string(1000 - 18, ' ') + "\"x\":1}",
       AnswerReading::Kind::kDecoded},
      {"OneBytePast", "{\"code\":200," + std::string(1000 - 17, ' ') + "\"x\":1}",
       AnswerReading::Kind::kTooLarge},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(readAnswer(answerBody(row.text), "", "5065", "", bounds).kind, row.kind);
  }
  // The envelope has its value bound too.
  const std::string envelope =
      "{\"header\":{\"auth\":0,\"x\":" + list(60) + "},\"body\":{\"result\":\"\"}}";
  EXPECT_EQ(readAnswer(envelope, "", "5065", "", bounds).kind, AnswerReading::Kind::kNotJson);
}

// Past the least bounds, what an answer may hold grows with its size on the
// wire: a real-shaped list of varied customers, above both least bounds, is
// read; the same number of values packed small (empty objects, blanks) is
// too large.
TEST_F(AnswerReadingTest, BoundsGrowWithTheSizeOnTheWire) {
  const AnswerBounds bounds{.maxTextBytes = 4000, .maxValues = 400};
  auto customers = [](int n) {
    nlohmann::json list = nlohmann::json::array();
    uint32_t seed = 12345;
    auto digits = [&seed](int count) {
      std::string out;
      for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        out += static_cast<char>('0' + (seed >> 16) % 10);
      }
      return out;
    };
    for (int i = 0; i < n; ++i)
      list.push_back({{"customerId", 100000 + i},
                      {"realName", "王" + digits(2)},
                      {"certiCode", digits(18)},
                      {"userName", "13" + digits(9)},
                      {"birthday", "19" + digits(2) + "-0" + digits(1) + "-1" + digits(1)}});
    return service::compactJson({{"code", 200}, {"customerList", list}});
  };
  auto packed = [](const std::string& piece, size_t count) {
    std::string text = "{\"code\":200,\"l\":[";
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + piece;
    return text + "]}";
  };
  const std::string real = customers(200);  // 1,203 values
  ASSERT_GT(real.size(), bounds.maxTextBytes);
  struct Row {
    const char* name;
    std::string text;
    AnswerReading::Kind kind;
  };
  const Row rows[] = {
      {"RealShaped", real, AnswerReading::Kind::kDecoded},
      {"AsManyEmptyObjects", packed("{}", 1203), AnswerReading::Kind::kTooLarge},
      {"AsManyNumbers", packed("1", 1203), AnswerReading::Kind::kTooLarge},
      {"AsLongInBlanks", "{\"code\":200," + std::string(real.size(), ' ') + "\"x\":1}",
       AnswerReading::Kind::kTooLarge},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string body = answerBody(row.text);
    EXPECT_EQ(readAnswer(body, "", "5074", "", bounds).kind, row.kind)
        << body.size() << " bytes on the wire";
  }
}

// The log shows the head of a large answer, masked as a whole answer is.
TEST_F(AnswerReadingTest, TheLogShowsABoundedHeadOfALargeAnswerMasked) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 3000; ++i)
    list.push_back({{"certiCode", "110105198503152321"}, {"password", "pw9"}, {"i", i}});
  const nlohmann::json answer = {{"code", 200}, {"customerList", list}};
  const auto reading = readAnswer(answerBody(service::compactJson(answer)), "", "5074", "");
  ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
  EXPECT_EQ(reading.answer, answer) << "the answer itself is whole";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].size(), size_t{8} << 10);
  EXPECT_NE(lines[0].find("110105********2321"), std::string::npos);
  EXPECT_EQ(lines[0].find("110105198503152321"), std::string::npos);
  EXPECT_EQ(lines[0].find("pw9"), std::string::npos);
}

// A list read as the answer is parsed: its elements are handed over one by
// one, in order, and left out of the answer; its values count against the
// bounds as kept ones do; a reader that stops leaves the answer unread.
class ListReader : public AnswerListReader {
 public:
  explicit ListReader(size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
  std::string key() const override { return "customerList"; }
  bool element(nlohmann::json& value) override {
    if (elements.size() == stopAfter_) return false;
    elements.push_back(std::move(value));
    return true;
  }
  std::any finish(nlohmann::json&) override { return {}; }
  std::vector<nlohmann::json> elements;

 private:
  size_t stopAfter_;
};

TEST_F(AnswerReadingTest, AListReadAsTheAnswerIsParsedIsHandedOverElementByElement) {
  const nlohmann::json list = {{{"realName", "王芳"}, {"tags", {1, {{"a", nullptr}}}}},
                               "李伟",
                               7,
                               nlohmann::json::array({1, 2}),
                               nlohmann::json::object()};
  struct Row {
    const char* name;
    nlohmann::json answer;
    std::vector<nlohmann::json> handed;
    nlohmann::json rest;
  };
  const Row rows[] = {
      {"TheList",
       {{"code", 200}, {"customerList", list}, {"total", 5}},
       {list.begin(), list.end()},
       {{"code", 200}, {"total", 5}}},
      {"AnEmptyList",
       {{"code", 200}, {"customerList", nlohmann::json::array()}},
       {},
       {{"code", 200}}},
      // Under the key, what is no array is kept; a list deeper down too.
      {"NoArray",
       {{"code", 200}, {"customerList", {{"a", 1}}}},
       {},
       {{"code", 200}, {"customerList", {{"a", 1}}}}},
      {"Deeper",
       {{"code", 200}, {"page", {{"customerList", {1, 2}}}}},
       {},
       {{"code", 200}, {"page", {{"customerList", {1, 2}}}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ListReader reader;
    const auto reading =
        readAnswer(answerBody(service::compactJson(row.answer)), "", "5074", "", {}, &reader);
    ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
    EXPECT_EQ(reading.answer, row.rest);
    EXPECT_EQ(reader.elements, row.handed);
  }
}

TEST_F(AnswerReadingTest, AStreamedListIsBoundedAndAReaderThatStopsLeavesTheAnswerUnread) {
  nlohmann::json answer = {{"code", 200}, {"customerList", nlohmann::json::array()}};
  for (int i = 0; i < 2000; ++i) answer["customerList"].push_back({{"id", i}, {"n", "x"}});
  const std::string body = answerBody(service::compactJson(answer));
  // 6,003 values: past a bound of 5,000, within one of 7,000.
  AnswerBounds bounds;
  bounds.valuesPerWireByte = 0;
  for (const auto& [maxValues, kind] : {std::pair{size_t{5000}, AnswerReading::Kind::kTooLarge},
                                        std::pair{size_t{7000}, AnswerReading::Kind::kDecoded}}) {
    SCOPED_TRACE(maxValues);
    bounds.maxValues = maxValues;
    ListReader reader;
    EXPECT_EQ(readAnswer(body, "", "5074", "", bounds, &reader).kind, kind);
  }
  ListReader stopping(10);
  EXPECT_EQ(readAnswer(body, "", "5074", "", {}, &stopping).kind,
            AnswerReading::Kind::kUndecodable);
  EXPECT_EQ(stopping.elements.size(), 10u);
}

}  // namespace
