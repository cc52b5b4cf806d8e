// Hostile answers on the request layer's answer path: the decoded answer is
// logged (masked), one bad value costs only itself, and what cannot be read
// at all is refused as undecodable; never a crash.
#include "service/request/answer_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "platform/foundation/log.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/envelope_des.h"
#include "service/codec/gzip.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "service/request/answer_json.h"
#include "service/request/server_sentences.h"
#include "support/hostile_values.h"
#include "support/printers.h"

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

// What nests past the levels costs only itself: the object or array past
// them reads as null and the rest of the answer stands, in a result and in
// an envelope alike. Text cut short cannot be read at all.
TEST_F(AnswerReadingTest, ValuesNestedTooDeepReadAsNullAndTheRestStands) {
  // Under the answer's object, objects or arrays up to the last level, then
  // null: {"a":{"a":...{"a":null}...}} and [[...[null]...]].
  nlohmann::json objectsToTheLevel = nullptr;
  nlohmann::json arraysToTheLevel = nullptr;
  for (int level = 1; level < answerjson::kMaxDepth; ++level) {
    objectsToTheLevel = {{"a", objectsToTheLevel}};
    arraysToTheLevel = nlohmann::json::array({arraysToTheLevel});
  }
  const std::string past500 = [] {
    std::string t;
    for (int i = 0; i < 500; ++i) t += "{\"a\":";
    return t + "1" + std::string(500, '}');
  }();
  // Each level with a key of its own: none past the levels reaches the value.
  nlohmann::json ownKeysToTheLevel = nullptr;
  std::string ownKeysPast500;
  for (int level = 0; level < 500; ++level)
    ownKeysPast500 += "{\"x" + std::to_string(level) + "\":0,\"a\":";
  for (int level = answerjson::kMaxDepth - 2; level >= 0; --level)
    ownKeysToTheLevel = {{"x" + std::to_string(level), 0}, {"a", ownKeysToTheLevel}};
  ownKeysPast500 += "1" + std::string(500, '}');
  struct Row {
    const char* name;
    std::string text;
    nlohmann::json answer;  // null: undecodable
  };
  const Row rows[] = {
      {"Arrays100000",
       "{\"code\":200,\"list\":" + testenv::nestedArrays(100000) + ",\"n\":1}",
       {{"code", 200}, {"list", arraysToTheLevel}, {"n", 1}}},
      {"Objects500",
       "{\"code\":200,\"a\":" + past500 + ",\"n\":1}",
       {{"code", 200}, {"a", objectsToTheLevel}, {"n", 1}}},
      {"OwnKeysPastTheLevels",
       "{\"code\":200,\"a\":" + ownKeysPast500 + ",\"n\":1}",
       {{"code", 200}, {"a", ownKeysToTheLevel}, {"n", 1}}},
      {"Unclosed100000", "{\"code\":200,\"list\":" + std::string(100000, '['), nullptr},
      {"CutShort", "{\"code\":200,\"customerList\":[{\"realName\":\"王", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    lines.clear();
    const auto reading = readAnswer(answerBody(row.text), "", "5001", "");
    if (row.answer.is_null()) {
      EXPECT_EQ(reading.kind, AnswerReading::Kind::kUndecodable);
      continue;
    }
    ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
    EXPECT_EQ(reading.answer, row.answer);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "answer 5001 ===== objects or arrays nested past 128 levels read as null: 1"),
        lines.end());
  }
  // In the envelope: its header stands with the deep member null.
  for (const auto& [name, text] : testenv::tooDeepJsonTexts()) {
    SCOPED_TRACE(name);
    const auto result = service::SecurityString::compressAndEncryption_3DES("{\"code\":200}", "");
    const std::string body = "{\"header\":{\"auth\":0,\"x\":" + text + "},\"body\":{\"result\":\"" +
                             result.value_or("") + "\"}}";
    const auto reading = readAnswer(body, "", "5001", "");
    if (std::string_view(name) == "Unclosed100000") {
      EXPECT_EQ(reading.kind, AnswerReading::Kind::kNotJson);
      continue;
    }
    ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
    EXPECT_EQ(reading.answer, nlohmann::json({{"code", 200}}));
    EXPECT_EQ(service::member(reading.header, "auth"), 0);
  }
}

// An invalid escape inside a text reads as U+FFFD, as a browser reads it,
// and the rest of the answer stands: one customer's broken name among
// twenty costs only that name's broken character. Valid escapes, and what
// only looks like an escape, read as they are.
TEST_F(AnswerReadingTest, AnInvalidEscapeReadsAsTheReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Row {
    const char* name;
    std::string escaped;  // a name as the answer's JSON text writes it
    std::string read;     // what it reads as
    size_t mended;
  };
  const Row rows[] = {
      {"LoneHigh", R"(王\ud800芳)", "王" + fffd + "芳", 1},
      {"LoneLow", R"(\udc00李)", fffd + "李", 1},
      {"HighAtTheEnd", R"(张\ud800)", "张" + fffd, 1},
      {"LoneHighInCapitals", R"(\uDBFF王)", fffd + "王", 1},
      {"HighThenNoLow", R"(\ud800\u0041)", fffd + "A", 1},
      {"HighThenALetterBeforeU", R"(\ud800xudc00)", fffd + "xudc00", 1},
      {"HighThenAUnitPastTheLows", R"(\ud800\ue000)", fffd + "\xEE\x80\x80", 1},
      {"TwoHighsThenALow", R"(\ud83d\ud83d\ude00)", fffd + "\xF0\x9F\x98\x80", 1},
      {"LowThenHigh", R"(\ude00\ud83d)", fffd + fffd, 2},
      {"TwoLows", R"(\udc00\udc00)", fffd + fffd, 2},
      {"LowAtTheEndOfItsRange", R"(\udfff)", fffd, 1},
      {"UThenNoHex", R"(\uxyz)", fffd + "xyz", 1},
      {"ShortHex", R"(\u12)", fffd, 1},
      {"ShortHexOfAZero", R"(\u0x)", fffd + "x", 1},
      {"ShortHexThenLetters", R"(\u12G4)", fffd + "G4", 1},
      {"ShortHexThenALetterPastF", R"(\u1g)", fffd + "g", 1},
      {"UnknownLetter", R"(a\xb)", "a" + fffd + "b", 1},
      // The printable letter after the backslash goes with it, from the
      // space to the tilde; DEL, as a control or multi-byte character,
      // stays.
      {"BeforeASpace", R"(a\ b)", "a" + fffd + "b", 1},
      {"BeforeATilde", R"(a\~b)", "a" + fffd + "b", 1},
      {"BeforeDelete", "a\\\x7Fz", "a" + fffd + "\x7Fz", 1},
      {"BeforeAMultiByteCharacter", R"(\王)", fffd + "王", 1},
      // As they are.
      {"Pair", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80", 0},
      // The pairs at the ends of the ranges, and the units just beside them.
      {"PairsAtTheirEnds", R"(\ud800\udc00\udbff\udfff)", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", 0},
      {"BesideTheSurrogates", R"(\ud7ff\ue000)", "\xED\x9F\xBF\xEE\x80\x80", 0},
      {"Escapes", R"(\"\\\/\b\f\n\r\t\u0041\u00e9)", "\"\\/\b\f\n\r\tA\xC3\xA9", 0},
      // The hex letters at the ends of their ranges, in either case.
      {"HexLettersAtTheirEnds", R"(\u00aa\u00AA\u00ff\u00FF)", "\xC2\xAA\xC2\xAA\xC3\xBF\xC3\xBF",
       0},
      {"Nul", R"(a\u0000b)", std::string("a\0b", 3), 0},
      {"AnEscapedBackslashBeforeLetters", R"(\\ud800)", "\\ud800", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = "{\"code\":200,\"customerList\":[";
    for (int i = 0; i < 20; ++i)
      text += std::string(i ? "," : "") + "{\"customerId\":" + std::to_string(i) +
              ",\"realName\":\"" + (i == 7 ? row.escaped : "客户" + std::to_string(i)) + "\"}";
    text += "],\"total\":20}";
    lines.clear();
    const auto reading = readAnswer(answerBody(text), "", "5074", "");
    ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
    const auto& list = reading.answer["customerList"];
    ASSERT_EQ(list.size(), 20u);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(list[i]["realName"], i == 7 ? row.read : "客户" + std::to_string(i));
    EXPECT_EQ(reading.answer["total"], 20);
    const std::string note =
        "answer 5074 ===== invalid escapes read as U+FFFD: " + std::to_string(row.mended);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), note) != lines.end(), row.mended > 0);
  }
  // In a key, and in the envelope's header, as in a value; valid escapes
  // beside it read as they are.
  lines.clear();
  const auto result =
      service::SecurityString::compressAndEncryption_3DES(R"({"code":200,"k\udc00":"v"})", "");
  const auto reading = readAnswer(
      R"({"header":{"auth":0,"message":"\ud800\u0041\"\ud83d\ude00"},"body":{"result":")" +
          result.value_or("") + "\"}}",
      "", "5001", "");
  ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
  EXPECT_EQ(reading.answer, nlohmann::json({{"code", 200}, {"k" + fffd, "v"}}));
  EXPECT_EQ(reading.header["message"], fffd + "A\"\xF0\x9F\x98\x80");
  // Said once for the envelope and once for the result.
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), "answer 5001 ===== invalid escapes read as U+FFFD: 1"),
      2);
}

// Outside a text a backslash is no escape, and one that ends the text
// leaves it cut short: neither answer can be read. A text cut short just
// after a whole escape cannot be read either, and its escape is not counted
// as mended; one cut inside an escape has that escape mended, and still
// cannot be read. Two numbers a blank apart are not one number.
TEST_F(AnswerReadingTest, BrokenTextCannotBeReadAndOnlyInvalidEscapesAreCounted) {
  const std::pair<const char*, int> rows[] = {
      {R"({"code":200,\u0041:1})", 0}, {R"({"code":200}\)", 0}, {R"({"a":"b\)", 0},
      {R"({"a":"\u0041)", 0},          {R"({"a":"\u12)", 1},    {R"({"code":200,"n":1 2})", 0},
  };
  for (const auto& [text, mended] : rows) {
    SCOPED_TRACE(text);
    lines.clear();
    EXPECT_EQ(readAnswer(answerBody(text), "", "5001", "").kind, AnswerReading::Kind::kUndecodable);
    const std::string note = "answer 5001 ===== invalid escapes read as U+FFFD: 1";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), note), mended);
  }
}

// A text is read within its own bytes, from the first: an escape its end
// cuts short is mended as any other, and one it ends after is whole,
// whatever bytes lie past the end.
TEST_F(AnswerReadingTest, ATextsEscapesAreReadWithinItsOwnBytes) {
  struct Row {
    std::string bytes;
    const char* cutBefore;
    size_t mended;
  };
  const Row rows[] = {
      {R"({"a":"\u1234"})", "34", 1},
      // The first byte is looked at too (a backslash there spoils the JSON).
      {R"(\q{})", "", 1},
      {R"({"a":"\x\u0041"})", R"("})", 1},
      {R"({"a":"\x\ud83d\ude00"})", R"("})", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bytes);
    const std::string_view cut(row.bytes.data(), row.bytes.rfind(row.cutBefore));
    answerjson::ParseNotes notes;
    EXPECT_EQ(answerjson::parseBounded(cut, answerjson::kMaxValues, answerjson::kMaxDepth, &notes),
              std::nullopt);
    EXPECT_EQ(notes.mendedEscapes, row.mended);
  }
}

// A text that comes a byte at a time has each escape looked at whole, as
// one that comes at once.
TEST_F(AnswerReadingTest, AnEscapeSplitBetweenPiecesIsReadWhole) {
  struct ByteAtATime : answerjson::TextSource {
    std::string_view rest = R"({"a":"\ud83d\ude00\u0041\x"})";
    bool next(std::string& out) override {
      if (rest.empty()) return false;
      out += rest.front();
      rest.remove_prefix(1);
      return true;
    }
  } source;
  answerjson::ParseNotes notes;
  const auto read =
      answerjson::parseBounded(source, answerjson::kMaxValues, answerjson::kMaxDepth, &notes);
  EXPECT_EQ(read, nlohmann::json({{"a",
                                   "\xF0\x9F\x98\x80"
                                   "A\xEF\xBF\xBD"}}));
  EXPECT_EQ(notes.mendedEscapes, 1u);
}

// Text that comes whole, in one piece.
struct TextAtOnce : answerjson::TextSource {
  explicit TextAtOnce(std::string text) : rest(std::move(text)) {}
  bool next(std::string& out) override {
    out += rest;
    const bool any = !rest.empty();
    rest.clear();
    return any;
  }
  std::string rest;
};

// Notes are the caller's to ask for: without them a text, or one that comes
// a piece at a time, is read as with them.
TEST_F(AnswerReadingTest, AParseWithoutNotesReadsAsOneWithThem) {
  const std::string text = R"({"a":"\x","b":[1,2]})";
  const nlohmann::json read = {{"a", "\xEF\xBF\xBD"}, {"b", {1, 2}}};
  EXPECT_EQ(answerjson::parseBounded(std::string_view(text)), read);
  EXPECT_EQ(answerjson::parseBounded(std::string_view(R"({"b":[1,2]})")),
            nlohmann::json({{"b", {1, 2}}}));
  TextAtOnce source(text);
  EXPECT_EQ(answerjson::parseBounded(source), read);
}

// Text that comes a piece at a time and passes the bound on a bare run
// has no value, though the answer in it has closed before the byte that
// passes it.
TEST_F(AnswerReadingTest, AStreamPastTheBareRunHasNoValueThoughItsAnswerCloses) {
  const size_t mostBare = size_t{1} << 20;
  for (const bool blankAfter : {false, true}) {
    SCOPED_TRACE(blankAfter);
    TextAtOnce source("{\"l\":" + std::string(mostBare - 1, '[') + "1" +
                      std::string(mostBare - 1, ']') + "}" + (blankAfter ? " " : ""));
    answerjson::ParseNotes notes;
    const auto read =
        answerjson::parseBounded(source, answerjson::kMaxValues, answerjson::kMaxDepth, &notes);
    EXPECT_EQ(read.has_value(), !blankAfter);
    EXPECT_EQ(notes.tooMany, blankAfter);
  }
}

// A log head cut inside a character is cut before it: wherever the bound
// falls in a character of three bytes, the head is whole characters within
// the bound, then "…".
TEST(AnswerLogHead, IsCutOnACharactersBoundary) {
  std::string names;
  for (int i = 0; i < 30; ++i) names += "中";
  for (const size_t pad : {0, 1, 2}) {
    SCOPED_TRACE(pad);
    const nlohmann::json value = {{"k", std::string(pad, 'a') + names}};
    const std::string whole = service::compactJson(value);
    const std::string head = answerjson::logHead(value, 20);
    ASSERT_TRUE(head.ends_with("…")) << head;
    const std::string shown = head.substr(0, head.size() - std::string("…").size());
    EXPECT_TRUE(platform::isValidUtf8(shown)) << shown;
    EXPECT_TRUE(whole.starts_with(shown)) << shown;
    EXPECT_GT(shown.size(), 17u) << "more than a character cut off";
    EXPECT_LE(shown.size(), 20u);
  }
  // A head that meets the bound exactly is the whole value, unmarked.
  const nlohmann::json value = {{"k", names}};
  const std::string whole = service::compactJson(value);
  EXPECT_EQ(answerjson::logHead(value, whole.size()), whole);
  EXPECT_TRUE(answerjson::logHead(value, whole.size() - 1).ends_with("…"));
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

// The bounds of an answer: what inflates past the text bound, or holds
// more values at once than the value bound, is too large; what stays within
// both is read whole.
TEST_F(AnswerReadingTest, AnswersPastTheirBoundsAreTooLarge) {
  const AnswerBounds bounds{.maxTextBytes = 1000, .maxValues = 50};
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

// The result as the server packs it (GB18030, gzip, triple DES), for ASCII
// text (which GB18030 keeps as it is): tens of megabytes packed without a
// conversion.
std::string asciiAnswerBody(const std::string& text) {
  auto packed = service::gzipCompress(text);
  auto result = service::EnvelopeDES::TripleDES(platform::latin1ToUtf8(packed.value_or("")),
                                                service::EnvelopeDES::kEncrypt,
                                                service::SecurityString::fixedKeyText());
  return service::compactJson({{"header", {{"auth", 0}, {"serviceCode", "5074"}}},
                               {"body", {{"result", result.value_or("")}}}});
}

// A reader that keeps only how many elements it was handed.
class CountingReader : public AnswerListReader {
 public:
  std::string key() const override { return "customerList"; }
  bool element(nlohmann::json&) override {
    ++handed;
    return true;
  }
  std::any finish(nlohmann::json&) override { return {}; }
  size_t handed = 0;
};

// How well an answer packs is no bound: a book whose rows repeat packs far
// past any ratio and is read whole. A bomb is refused by the bounds on what
// it would hold, where it passes them: the inflating stops there, long
// before the text is made (the bytes inflated are counted, not the time).
TEST_F(AnswerReadingTest, ABombIsRefusedWhereItPassesABoundAndNeverInflatedWhole) {
  const std::string customer =
      R"({"customerId":100001,"realName":"Wang Fang","certiCode":"110105198503152321",)"
      R"("userName":"13812345678","birthday":"1985-03-15","gender":"F","address":"",)"
      R"("email":"","job":"","companyName":"","classify":"1"},)";
  struct Row {
    const char* name;
    std::string text;
    bool readsList;
    AnswerBounds bounds;
    AnswerReading::Kind kind;
    size_t mostInflated;  // the bytes the reading may inflate
    size_t handed;        // the rows handed over when it is read
  };
  const size_t book = 20000;
  const std::string bookText =
      "{\"code\":200,\"customerList\":[" + testenv::repeated(customer, book) + "null]}";
  const size_t bomb = size_t{30} << 20;  // 30 MB of text
  // Within the bounds though far from small: two megabytes of blanks in a
  // row; a megabyte of numbers with no text between them; a megabyte of
  // brackets and the colon before them, the most a run of them may be.
  const std::string blanks = "{\"code\":200," + std::string(size_t{2} << 20, ' ') + "\"x\":1}";
  const std::string numbers =
      "{\"code\":200,\"l\":[" + testenv::repeated("1000000000,", 100000) + "1]}";
  const size_t mostBare = size_t{1} << 20;
  // 15 million ones in a list under the key.
  auto ones = [&](const std::string& key) {
    return "{\"code\":200,\"" + key + "\":[" + testenv::repeated("1,", bomb / 2) + "1]}";
  };
  const std::string brackets = "{\"code\":200,\"l\":" + std::string(mostBare - 1, '[') + "1" +
                               std::string(mostBare - 1, ']') + "}";
  const Row rows[] = {
      {"RepeatedRows",
       bookText,
       true,
       {},
       AnswerReading::Kind::kDecoded,
       bookText.size() + 1,
       book + 1},
      // Past the values held at once: 262,144 values of three bytes each.
      {"EmptyObjects",
       "{\"code\":200,\"l\":[" + testenv::repeated("{},", bomb / 3) + "{}]}",
       false,
       {},
       AnswerReading::Kind::kTooLarge,
       size_t{2} << 20,
       0},
      // Past the rows of a list: 200,000 rows of two bytes each.
      {"NumbersInTheList",
       ones("customerList"),
       true,
       {},
       AnswerReading::Kind::kTooLarge,
       size_t{1} << 20,
       200000},
      {"BlanksInARow", blanks, false, {}, AnswerReading::Kind::kDecoded, blanks.size() + 1, 0},
      {"NumbersInARow", numbers, false, {}, AnswerReading::Kind::kDecoded, numbers.size() + 1, 0},
      {"BracketsToTheirBound",
       brackets,
       false,
       {},
       AnswerReading::Kind::kDecoded,
       brackets.size() + 1,
       0},
      // A blank after the answer's end is one more of the run: past the
      // bound, though the answer is whole.
      {"BracketsToTheirBoundThenABlank",
       brackets + " ",
       false,
       {},
       AnswerReading::Kind::kTooLarge,
       brackets.size() + 2,
       0},
      // Tabs, line ends and returns between them are blanks of the run as
      // spaces are.
      {"BracketsBetweenOtherBlanks",
       "{\"code\":200,\"l\":" + testenv::repeated("[\t[\n[\r", mostBare / 3),
       false,
       {},
       AnswerReading::Kind::kTooLarge,
       size_t{3} << 20,
       0},
      // The run counts from the text's first byte, a blank there too.
      {"BracketsFromTheFirstByteToTheirBound",
       std::string(mostBare, '[') + "1" + std::string(mostBare, ']'),
       false,
       {},
       AnswerReading::Kind::kUndecodable,
       (size_t{2} << 20) + 2,
       0},
      {"ABlankAndBracketsPastTheirBound",
       " " + std::string(mostBare, '[') + "1" + std::string(mostBare, ']'),
       false,
       {},
       AnswerReading::Kind::kTooLarge,
       (size_t{2} << 20) + 3,
       0},
      // Once past a bound the reading stops, though no other bound would
      // stop it: numbers past the values held at once, rows past their count.
      {"NumbersPastTheValues",
       ones("l"),
       false,
       {},
       AnswerReading::Kind::kTooLarge,
       size_t{1} << 20,
       0},
      {"RowsPastTheirCount", ones("customerList"), true,
       AnswerBounds{.maxValues = size_t{1} << 30, .maxRows = 1000}, AnswerReading::Kind::kTooLarge,
       size_t{1} << 20, 1000},
      // Past the text: blanks hold no value at all.
      {"Blanks", "{\"code\":200," + std::string(bomb, ' ') + "\"x\":1}", false,
       AnswerBounds{.maxTextBytes = size_t{4} << 20}, AnswerReading::Kind::kTooLarge,
       (size_t{4} << 20) + (size_t{1} << 20), 0},
      // Nesting past the levels builds nothing: half a million levels of
      // arrays, and a million of objects, each a row, hold no more than the
      // levels allowed.
      {"NestedPastTheLevels",
       "{\"code\":200,\"customerList\":[" + std::string(500000, '[') + std::string(500000, ']') +
           "," + testenv::repeated("{\"a\":", 1000000) + "1" + std::string(1000000, '}') + "]}",
       true, AnswerBounds{.maxValues = 300}, AnswerReading::Kind::kDecoded, size_t{12} << 20, 2},
      // Nesting with nothing in it (60 MB of brackets) is refused once past
      // a megabyte of them, whatever it would hold.
      {"BracketsAlone",
       "{\"code\":200,\"l\":" + std::string(bomb, '[') + std::string(bomb, ']') + "}",
       false,
       {},
       AnswerReading::Kind::kTooLarge,
       size_t{2} << 20,
       0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string body = asciiAnswerBody(row.text);
    CountingReader reader;
    const uint64_t before = service::inflatedOnThisThread();
    const auto reading =
        readAnswer(body, "", "5074", "", row.bounds, row.readsList ? &reader : nullptr);
    const uint64_t inflated = service::inflatedOnThisThread() - before;
    EXPECT_EQ(reading.kind, row.kind);
    EXPECT_LE(inflated, row.mostInflated) << body.size() << " bytes on the wire";
    EXPECT_EQ(reader.handed, row.handed);
    if (row.handed == book + 1)
      EXPECT_GT(row.text.size(), 12 * body.size()) << "it packs past twelve to one";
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

// A head is measured by the answer's own texts, masked or not: the rows of
// a list of long secrets are copied until their keys and texts fill the
// bound (the row that fills it whole), though their masks leave the head
// far shorter than the bound; it is marked cut all the same, never read as
// the whole answer.
TEST_F(AnswerReadingTest, ALogHeadIsMeasuredByTheAnswersOwnTextsAndMarkedCut) {
  const struct {
    size_t secret;  // the length of each row's secret
    bool number;    // each row has a number "n" too
    size_t rows;    // the rows the log shows
  } cases[] = {
      // After "code" and "customerList" 4,080 bytes are left: four rows of
      // 1,008 fall short of them, the fifth passes them.
      {1000, false, 5},
      // A row of 4,079 leaves one byte: a second row comes, whole.
      {4071, false, 2},
      // Such a row leaves one byte, which the next row's "n" (its first
      // member) takes: its number comes, not its secret.
      {4070, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secret);
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
      nlohmann::json row = {{"password", std::string(c.secret, 'q')}};
      if (c.number) row["n"] = 7;
      list.push_back(row);
    }
    lines.clear();
    const auto reading = readAnswer(
        answerBody(service::compactJson({{"code", 200}, {"customerList", list}})), "", "5074", "");
    EXPECT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    EXPECT_EQ(line.find("qqq"), std::string::npos);
    size_t rows = 0;
    for (size_t at = line.find("\"password\""); at != std::string::npos;
         at = line.find("\"password\"", at + 1))
      ++rows;
    EXPECT_EQ(rows, c.rows);
    EXPECT_LT(line.size(), size_t{1024}) << "the masks shorten the head";
    EXPECT_TRUE(line.ends_with("…")) << line;
  }
}

// A list read as the answer is parsed: its elements are handed over one by
// one, in order, and left out of the answer; its values count against the
// bounds as kept ones do; a reader that stops leaves the answer unread.
class ListReader : public AnswerListReader {
 public:
  explicit ListReader(size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
  std::string key() const override { return "customerList"; }
  bool element(nlohmann::json& value) override {
    ++asked;
    if (elements.size() == stopAfter_) return false;
    elements.push_back(std::move(value));
    return true;
  }
  std::any finish(nlohmann::json&) override { return {}; }
  std::vector<nlohmann::json> elements;
  size_t asked = 0;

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

// Only the first array under the key is read as the list: an array that
// follows it, a second one under the same key or a text under it goes into
// the answer as any other member. An element past the levels is handed
// over as null, and the list still ends at its own bracket; an element
// handed over is no longer held, however many come.
TEST_F(AnswerReadingTest, OnlyTheListsOwnArrayIsHandedOver) {
  const nlohmann::json manyNumbers = [] {
    auto all = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) all.push_back(i);
    return all;
  }();
  const std::string numbers = manyNumbers.dump().substr(1, manyNumbers.dump().size() - 2);
  struct Row {
    const char* name;
    std::string text;
    AnswerBounds bounds;
    std::vector<nlohmann::json> handed;
    nlohmann::json rest;
  };
  const Row rows[] = {
      {"AnArrayAfterTheList",
       R"({"code":200,"customerList":[1,{"a":[2]}],"pages":[1,2],"total":5})",
       {},
       {1, {{"a", {2}}}},
       {{"code", 200}, {"pages", {1, 2}}, {"total", 5}}},
      {"ASecondListUnderTheKey",
       R"({"code":200,"customerList":[1],"customerList":[2]})",
       {},
       {1},
       {{"code", 200}, {"customerList", {2}}}},
      {"ElementsPastTheLevels",
       R"({"code":200,"customerList":[[1],2,{"a":1},[[3]]],"total":4})",
       {.maxDepth = 2},
       {nullptr, 2, nullptr, nullptr},
       {{"code", 200}, {"total", 4}}},
      // A text under the key is no list: it is kept, under its key.
      {"ATextUnderTheKey",
       R"({"code":200,"customerList":"无","total":0})",
       {},
       {},
       {{"code", 200}, {"customerList", "无"}, {"total", 0}}},
      // A handed-over element is no longer held, a number as an object.
      {"NumbersPastTheValuesHeldAtOnce",
       R"({"code":200,"customerList":[)" + numbers + "]}",
       {.maxValues = 10},
       std::vector<nlohmann::json>(manyNumbers.begin(), manyNumbers.end()),
       {{"code", 200}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ListReader reader;
    const auto reading = readAnswer(answerBody(row.text), "", "5074", "", row.bounds, &reader);
    ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
    EXPECT_EQ(reading.answer, row.rest);
    EXPECT_EQ(reader.elements, row.handed);
  }
}

TEST_F(AnswerReadingTest, AStreamedListIsBoundedAndAReaderThatStopsLeavesTheAnswerUnread) {
  nlohmann::json answer = {{"code", 200}, {"customerList", nlohmann::json::array()}};
  for (int i = 0; i < 2000; ++i) answer["customerList"].push_back({{"id", i}, {"n", "x"}});
  const std::string body = answerBody(service::compactJson(answer));
  // 6,003 values, never more than a few held at once: the rows are bounded
  // by their count, a handed-over element's values by nothing more.
  AnswerBounds bounds;
  bounds.maxValues = 10;
  for (const auto& [maxRows, kind] : {std::pair{size_t{1999}, AnswerReading::Kind::kTooLarge},
                                      std::pair{size_t{2000}, AnswerReading::Kind::kDecoded}}) {
    SCOPED_TRACE(maxRows);
    bounds.maxRows = maxRows;
    ListReader reader;
    EXPECT_EQ(readAnswer(body, "", "5074", "", bounds, &reader).kind, kind);
  }
  // One element holding more values than the bound is too large.
  answer["customerList"][7]["tags"] = nlohmann::json::array({1, 2, 3, 4, 5, 6, 7, 8});
  ListReader one;
  EXPECT_EQ(readAnswer(answerBody(service::compactJson(answer)), "", "5074", "", bounds, &one).kind,
            AnswerReading::Kind::kTooLarge);
  ListReader stopping(10);
  EXPECT_EQ(readAnswer(body, "", "5074", "", {}, &stopping).kind, AnswerReading::Kind::kStopped);
  EXPECT_EQ(stopping.elements.size(), 10u);
  EXPECT_EQ(stopping.asked, 11u) << "a reader that stops is asked no more";
}

// What cannot be read is refused by what it is, and the log says why in
// one line: a body that is no JSON object, an envelope whose body holds no
// enciphered text, a text that does not decipher, a packed stream cut
// before its end (though the JSON in it closes), a reading its list's
// reader stopped. An envelope without a body is the server's word alone.
TEST_F(AnswerReadingTest, WhatCannotBeReadIsRefusedAndTheLogSaysWhy) {
  const std::string header = R"({"auth":0,"serviceCode":"5074","message":"系统维护中"})";
  auto envelope = [&](const std::string& body) {
    return "{\"header\":" + header + (body.empty() ? "" : ",\"body\":" + body) + "}";
  };
  // The packed text without the gzip trailer (its check and length).
  const std::string cutShort = [] {
    auto packed = service::gzipCompress(R"({"code":200,"total":3})").value_or("");
    packed.resize(packed.size() - 8);
    return service::EnvelopeDES::TripleDES(platform::latin1ToUtf8(packed),
                                           service::EnvelopeDES::kEncrypt,
                                           service::SecurityString::fixedKeyText())
        .value_or("");
  }();
  struct Row {
    const char* name;
    std::string body;
    bool readsList;
    AnswerReading::Kind kind;
    const char* logged;  // the log's last line after "answer 5074 ===== "; "": none
  };
  const Row rows[] = {
      {"AnHtmlPage", "<html><body>502 Bad Gateway</body></html>", false,
       AnswerReading::Kind::kNotJson, "not JSON"},
      {"AnArray", "[1,2]", false, AnswerReading::Kind::kNotJson, "not JSON"},
      // Whatever follows the envelope's end spoils it, with a mended escape
      // in it too.
      {"TextAfterTheEnvelope", envelope("{}") + "x", false, AnswerReading::Kind::kNotJson,
       "not JSON"},
      {"TextAfterAnEnvelopeWithABadEscape", R"({"header":{"auth":0,"message":"\x"},"body":{}}{})",
       false, AnswerReading::Kind::kNotJson, "not JSON"},
      {"HeaderOnly", envelope(""), false, AnswerReading::Kind::kHeaderOnly, ""},
      {"NoResult", envelope("{}"), false, AnswerReading::Kind::kUndecodable, "undecodable result"},
      {"AnObjectResult", envelope(R"({"result":{"code":200}})"), false,
       AnswerReading::Kind::kUndecodable, "undecodable result"},
      {"ANumberResult", envelope(R"({"result":200})"), false, AnswerReading::Kind::kUndecodable,
       "undecodable result"},
      {"NotEnciphered", envelope(R"({"result":"{\"code\":200}"})"), false,
       AnswerReading::Kind::kUndecodable, "undecodable result"},
      {"AnArrayResult",
       envelope(R"({"result":")" +
                service::SecurityString::compressAndEncryption_3DES("[1,2]", "").value_or("") +
                "\"}"),
       false, AnswerReading::Kind::kUndecodable, "undecodable result"},
      {"PastTheTextBound",
       envelope(R"({"result":")" +
                service::SecurityString::compressAndEncryption_3DES(
                    R"({"code":200,"remark":")" + std::string(2000, 'x') + "\"}", "")
                    .value_or("") +
                "\"}"),
       false, AnswerReading::Kind::kTooLarge, "refused: larger than an answer may be"},
      {"CutBeforeItsEnd", envelope(R"({"result":")" + cutShort + "\"}"), false,
       AnswerReading::Kind::kUndecodable, "undecodable result"},
      {"StoppedByItsReader",
       envelope(R"({"result":")" +
                service::SecurityString::compressAndEncryption_3DES(
                    R"({"code":200,"customerList":[{"id":1},{"id":2}]})", "")
                    .value_or("") +
                "\"}"),
       true, AnswerReading::Kind::kStopped, "reading stopped"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    lines.clear();
    ListReader stopsAtOnce(0);
    const auto reading = readAnswer(row.body, "UTF-8", "5074", "", {.maxTextBytes = 1000},
                                    row.readsList ? &stopsAtOnce : nullptr);
    EXPECT_EQ(reading.kind, row.kind);
    if (*row.logged) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), std::string("answer 5074 ===== ") + row.logged);
    }
    if (row.kind != AnswerReading::Kind::kNotJson)
      EXPECT_EQ(service::textValue(service::member(reading.header, "message")), "系统维护中");
  }
}

}  // namespace

// A failure's message names an answer's kind, not its bytes.
TEST(AnswerReadingPrinted, ByItsKindsName) {
  EXPECT_EQ(::testing::PrintToString(AnswerReading::Kind::kTooLarge), "kTooLarge");
  EXPECT_EQ(::testing::PrintToString(AnswerReading::Kind::kDecoded), "kDecoded");
}

// Each sentence of the server the application acts on is known as its kind,
// as the server's text or as an answer's "message"; the same sentence
// reworded, cut, padded or held in a longer one is unknown, and so is
// what is no text at all. The table holds exactly these rows.
TEST(ServerSentences, EachIsKnownWholeAndNothingElse) {
  using service::Refusal;
  const std::pair<std::string_view, Refusal> known[] = {
      {"程序认证失败,请重新认证", Refusal::kAppTokenRefused},
      {"该投保单已缴费,请勿重复支付", Refusal::kAlreadyPaid},
  };
  const auto table = service::serverSentences();
  ASSERT_EQ(table.size(), std::size(known));
  for (const auto& [text, kind] : known) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(service::refusalOf(std::string(text)), kind);
    EXPECT_EQ(service::refusalOf({{"code", 201}, {"message", text}}), kind);
    const std::string whole(text);
    const std::string reworded[] = {
        whole + " ",
        "\n" + whole,
        whole.substr(0, whole.find(',')),
        "未查询到记录:" + whole,
        whole.substr(whole.find(',') + 1),
    };
    for (const auto& other : reworded) {
      SCOPED_TRACE(other);
      EXPECT_EQ(service::refusalOf(other), Refusal::kUnknown);
      EXPECT_EQ(service::refusalOf({{"message", other}}), Refusal::kUnknown);
    }
  }
  const nlohmann::json others[] = {"保费已缴费成功",
                                   "该保单已缴费",
                                   "系统繁忙,请稍候再试",
                                   "",
                                   nullptr,
                                   5086,
                                   nlohmann::json::array({"该投保单已缴费,请勿重复支付"}),
                                   {{"msg", "该投保单已缴费,请勿重复支付"}}};
  for (const auto& other : others) {
    SCOPED_TRACE(other.dump());
    EXPECT_EQ(service::refusalOf(other), Refusal::kUnknown);
  }
}

// Only the server's own words for a refused token say the token was
// refused; any other message of a header, or none, leaves it standing.
TEST_F(AnswerReadingTest, ATokenIsRefusedOnlyInTheServersOwnWords) {
  const std::pair<nlohmann::json, bool> rows[] = {
      {{{"auth", 0}, {"message", "程序认证失败,请重新认证"}}, true},
      {{{"auth", 0}, {"message", "系统繁忙,请稍候再试"}}, false},
      {{{"auth", 0}, {"message", "程序认证失败,请重新认证 "}}, false},
      {{{"auth", 0}}, false},
      {nullptr, false},
  };
  for (const auto& [header, refused] : rows) {
    SCOPED_TRACE(header.dump());
    EXPECT_EQ(isAppTokenRefusal(header), refused);
  }
}
