// A scripted list's answer is written a row at a time and enciphered as it
// comes: its text is the whole answer's compact JSON text, no piece of it
// holds more than a row, and the enciphered result reads back as that text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_packer.h"
#include "paged_lists.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "services/services.h"

namespace agentsim {
namespace {

using nlohmann::json;

struct Written {
  std::string text;
  size_t longestPiece = 0;
};

Written written(const ScriptedList& list, const json& body) {
  Written out;
  writeListAnswer(list, body, [&](std::string_view piece) {
    out.text.append(piece);
    out.longestPiece = std::max(out.longestPiece, piece.size());
  });
  return out;
}

ScriptedList given(json rows, int64_t pageSize, const char* listKey = "list") {
  ScriptedList list;
  list.pageSize = pageSize;
  list.totalCount = static_cast<int64_t>(rows.size());
  list.listKey = listKey;
  list.rows = std::move(rows);
  return list;
}

// Given rows: the text is exactly that of the whole answer made as one
// value, whatever the page, the spelling of its number or the list's key.
TEST(ListAnswerText, IsTheCompactTextOfTheWholeAnswer) {
  const json rows = {{{"name", "王\"芳\""}, {"note", "a\\b\n\t\x01"}, {"n", 1}},
                     {{"name", "陈静😀"}, {"amount", 12.5}, {"list", json::array()}},
                     {{"name", "ok"}, {"nested", {{"z", 1}, {"a", {true, nullptr}}}}}};
  struct Case {
    const char* what;
    ScriptedList list;
    json body;
    int64_t pageNo;  // as the answer reports it
    json page;       // the rows the answer holds
  };
  const Case cases[] = {
      {"first page", given(rows, 2), {{"pageNo", 1}}, 1, json::array({rows[0], rows[1]})},
      {"last page", given(rows, 2), {{"pageNo", "2"}}, 2, json::array({rows[2]})},
      {"beyond the end", given(rows, 2), {{"pageNo", 9}}, 9, json::array()},
      {"spelt pageNO", given(rows, 2), {{"pageNO", "2"}}, 2, json::array({rows[2]})},
      {"no number", given(rows, 5), json::object(), 1, rows},
      {"key before the others", given(rows, 5, "aList"), json::object(), 1, rows},
      {"key of a member", given(rows, 5, "message"), json::object(), 1, rows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json whole = accepted({{"pageNo", c.pageNo},
                                 {"pageSize", c.list.pageSize},
                                 {"totalCount", c.list.totalCount},
                                 {c.list.listKey, c.page}});
    EXPECT_EQ(written(c.list, c.body).text, service::compactJson(whole));
  }
}

// Made-up customers: a page of 2,000 is their compact text, in order, and
// no piece holds more than one of them.
TEST(ListAnswerText, APageOfCustomersComesARowAtATime) {
  ScriptedList list;
  list.pageSize = 2000;
  list.totalCount = 5000;
  list.rowShape = "customer";
  const Written second = written(list, {{"pageNo", 2}});
  const auto parsed = service::parseJson(second.text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(service::compactJson(*parsed), second.text);
  const json& rows = (*parsed)["list"];
  ASSERT_EQ(rows.size(), 2000u);
  for (size_t i = 0; i < rows.size(); ++i)
    ASSERT_EQ(rows[i]["customerId"], 1002001 + static_cast<int64_t>(i));
  EXPECT_GT(second.text.size(), 500'000u);
  EXPECT_LT(second.longestPiece, 1000u) << "a piece is at most a row";
}

// The packer's result reads back as the text written, in any pieces,
// across the points where it deflates (every 64 KB) and the blocks its gzip
// bytes are kept in, under a session key and under the fixed key; its
// length is known before it is read. A short key or nothing written gives
// no result.
TEST(AnswerPacker, ItsResultReadsBackAsTheTextWritten) {
  std::vector<std::string> pieces = {"{\"list\":["};
  uint64_t n = 12345;
  for (int i = 0; i < 12000; ++i) {
    std::string digits;
    for (int d = 0; d < 24; ++d) {
      n = n * 6364136223846793005ULL + 1442695040888963407ULL;
      digits += static_cast<char>('0' + (n >> 33) % 10);
    }
    pieces.push_back((i ? ",\"" : "\"") + std::string("第") + std::to_string(i) + "条，陈静😀" +
                     digits + "\"");
  }
  pieces.push_back("]}");
  std::string whole;
  for (const auto& piece : pieces) whole += piece;
  ASSERT_GT(whole.size(), 400'000u);
  const std::string sessionKey = "0123456789abcdefghijklmnopqrstuv";
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string key;
  };
  const Case cases[] = {
      {"long, session key", pieces, sessionKey},
      {"long, fixed key", pieces, ""},
      {"one piece", {"{\"code\":200,\"message\":\"成功\"}"}, sessionKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerPacker packer;
    std::string text;
    for (const auto& piece : c.pieces) {
      packer.write(piece);
      text += piece;
    }
    const auto result = packer.finish(c.key);
    ASSERT_TRUE(result);
    const size_t told = result->size();
    const auto read = readWhole(*result);
    ASSERT_TRUE(read) << "fewer or more characters than told";
    EXPECT_EQ(read->size(), told);
    EXPECT_EQ(service::SecurityString::DecryptionAndDecompress(*read, c.key, size_t{1} << 24),
              text);
  }
  AnswerPacker shortKey;
  shortKey.write("{}");
  EXPECT_FALSE(shortKey.finish("0123456789")) << "a key under 24 bytes";
  AnswerPacker empty;
  EXPECT_FALSE(empty.finish(sessionKey)) << "nothing was written";
}

}  // namespace
}  // namespace agentsim
