// agentsim's message store: counts, pages, changes and the caller's scope.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "service/codec/json_values.h"
#include "tools/agentsim/sim_suite.h"

namespace simtest {
namespace {

using service::integerValue;

class MessageStoreSim : public SimSuite {
 protected:
  static int64_t unread() { return integerValue(call("5065", {})["agentMessageCount"]); }
  static int64_t countOf(const nlohmann::json& answer, const std::string& type) {
    for (const auto& e : answer["messageList"])
      if (e["messageType"] == type) return integerValue(e["newMessageCount"]);
    return -1;
  }
};

TEST_F(MessageStoreSim, TypeCountsComeShuffledWithOneLeftOutAndCodeAsText) {
  const auto answer = call("5035", {{"messageTypeId", "001"}});
  EXPECT_EQ(answer["code"], "200");
  std::vector<std::string> types;
  for (const auto& e : answer["messageList"]) types.push_back(e["messageType"]);
  EXPECT_EQ(types.size(), 7u);
  EXPECT_NE(types.front(), "002") << "not in the tiles' order";
  EXPECT_EQ(std::find(types.begin(), types.end(), "005"), types.end());
  EXPECT_GT(countOf(answer, "002"), 0);

  const struct {
    const char* type;
    std::vector<std::string> names;
  } cases[] = {{"006", {"生日客户", "新增客户", "理赔客户"}},
               {"007", {"保全受理", "保全完成"}},
               {"008", {"续期缴费提醒", "续期失效提醒"}}};
  for (const auto& c : cases) {
    const auto categories = call("5035", {{"messageTypeId", c.type}});
    EXPECT_EQ(categories["code"], "200");
    std::vector<std::string> names;
    for (const auto& e : categories["messageList"]) names.push_back(e["messageTypeName"]);
    EXPECT_EQ(names, c.names) << c.type;
  }
  EXPECT_EQ(call("5035", {{"messageTypeId", "006"}})["messageList"][1]["newMessageCount"], 2);
  EXPECT_EQ(call("5035", {{"messageTypeId", "123"}})["code"], 201);
}

TEST_F(MessageStoreSim, AchievementReportsPageToTwentyThree) {
  std::vector<int64_t> ids;
  for (int page = 1; page <= 4; ++page) {
    const auto answer = call("5036", {{"pageNo", std::to_string(page)}, {"messageType", "002"}});
    ASSERT_EQ(answer["code"], 200);
    EXPECT_EQ(integerValue(answer["totalCount"]), 23);
    EXPECT_EQ(answer["messageList"].size(), page < 3 ? 10u : page == 3 ? 3u : 0u);
    for (const auto& m : answer["messageList"]) {
      ids.push_back(m["messageId"]);
      EXPECT_TRUE(m["pictureIds"].is_array());
      EXPECT_LE(m["pictureIds"].size(), 6u);
      EXPECT_FALSE(m["pushTime"].get<std::string>().empty());
    }
  }
  EXPECT_EQ(ids.size(), 23u);
  EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), 23u);
  // A category code lists that category only.
  EXPECT_EQ(call("5036", {{"pageNo", "1"}, {"messageType", "00602"}})["messageList"].size(), 2u);
}

TEST_F(MessageStoreSim, OpeningLowersTheCountsAndOtherAgentsIdsAreRefused) {
  const auto list = call("5036", {{"pageNo", "1"}, {"messageType", "00602"}});
  const int64_t id = list["messageList"][0]["messageId"];
  const int64_t before = unread();
  const auto refusedOpen = call("5041", {{"messageId", id}}, kAgent02);
  EXPECT_EQ(refusedOpen["code"], 201);
  EXPECT_EQ(refusedOpen["message"], "该消息不存在");
  EXPECT_EQ(unread(), before);

  const auto opened = call("5041", {{"messageId", id}});
  EXPECT_EQ(opened["code"], "200");
  ASSERT_EQ(opened["messageList"].size(), 1u);
  EXPECT_EQ(opened["messageList"][0]["messageId"], id);
  EXPECT_EQ(unread(), before - 1);
  EXPECT_EQ(call("5035", {{"messageTypeId", "006"}})["messageList"][1]["newMessageCount"], 1);

  for (const char* code : {"5038", "5039", "5040"}) {
    const auto answer = call(code, {{"messageIds", {std::to_string(id)}}}, kAgent02);
    EXPECT_EQ(answer["message"], "该消息不存在") << code;
  }
  // The pushed form of the request and a message with attachments.
  const auto withAttachments = call("5036", {{"pageNo", "1"}, {"messageType", "002"}});
  const int64_t second = withAttachments["messageList"][1]["messageId"];
  const auto pushed =
      call("5041", {{"pageNo", "1"}, {"messageId", std::to_string(second)}})["messageList"][0];
  ASSERT_EQ(pushed["attaches"].size(), 2u);
  EXPECT_EQ(pushed["attaches"][0]["attachName"], "产品说明书.pdf");
  EXPECT_EQ(pushed["attaches"][1]["attachName"], "晨会录音.wav");
}

// Every listed message says whether the agent has opened it: the unread
// rows of a type or category are as many as its count on the hub or its
// sub-menu, before and after one of them is opened.
TEST_F(MessageStoreSim, ListedMessagesSayWhetherTheyWereReadAsTheCountsDo) {
  const auto unreadIds = [](const std::string& type) {
    std::vector<int64_t> ids;
    for (int page = 1; page <= 3; ++page) {
      const auto answer = call("5036", {{"pageNo", std::to_string(page)}, {"messageType", type}});
      for (const auto& m : answer["messageList"]) {
        EXPECT_TRUE(m.contains("isRead") && m["isRead"].is_boolean()) << m.dump();
        if (!m.value("isRead", true)) ids.push_back(m["messageId"]);
      }
    }
    return ids;
  };
  const struct {
    const char* listed;    // the list's type or category
    const char* countsOf;  // the count question that names it
  } cases[] = {{"002", "001"}, {"003", "001"}, {"008", "001"}, {"00701", "007"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    const auto before = unreadIds(c.listed);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(static_cast<int64_t>(before.size()),
              countOf(call("5035", {{"messageTypeId", c.countsOf}}), c.listed));
    const auto opened = call("5041", {{"messageId", before.back()}});
    EXPECT_EQ(opened["messageList"][0]["isRead"], true) << "read once it is opened";
    const auto after = unreadIds(c.listed);
    EXPECT_EQ(after, std::vector<int64_t>(before.begin(), before.end() - 1));
    EXPECT_EQ(static_cast<int64_t>(after.size()),
              countOf(call("5035", {{"messageTypeId", c.countsOf}}), c.listed));
  }
}

TEST_F(MessageStoreSim, CollectListDeleteAndUncollect) {
  const auto list = call("5036", {{"pageNo", "1"}, {"messageType", "003"}});
  ASSERT_GE(list["messageList"].size(), 3u);
  const std::string a = std::to_string(list["messageList"][0]["messageId"].get<int64_t>());
  const std::string b = std::to_string(list["messageList"][2]["messageId"].get<int64_t>());
  EXPECT_EQ(call("5039", {{"messageIds", {b, a}}})["code"], 200);
  auto favourites = call("5037", {{"pageNo", "1"}});
  ASSERT_EQ(favourites["code"], 200);
  ASSERT_EQ(favourites["messageList"].size(), 2u);
  EXPECT_EQ(std::to_string(favourites["messageList"][0]["messageId"].get<int64_t>()), b);
  EXPECT_EQ(favourites["messageList"][0]["messageTypeName"], "活动通知");

  // All or none: one id that is not a favourite refuses the whole removal.
  EXPECT_EQ(call("5040", {{"messageIds", {a, "99999999"}}})["code"], 201);
  EXPECT_EQ(call("5037", {{"pageNo", "1"}})["messageList"].size(), 2u);
  EXPECT_EQ(call("5040", {{"messageIds", {a}}})["code"], 200);
  EXPECT_EQ(call("5037", {{"pageNo", "1"}})["messageList"].size(), 1u);

  EXPECT_EQ(call("5038", {{"messageIds", {b}}})["code"], 200);
  EXPECT_EQ(call("5037", {{"pageNo", "1"}})["messageList"].size(), 0u);
  EXPECT_EQ(call("5036", {{"pageNo", "1"}, {"messageType", "003"}})["messageList"].size(),
            list["messageList"].size() - 1);
  EXPECT_EQ(call("5041", {{"messageId", b}})["code"], 201);
  EXPECT_EQ(call("5038", {{"messageIds", nlohmann::json::array()}})["code"], 201);
}

// Deleting changes the agent's messages: a suite (and a world) of its own.
using MessagePagesSim = MessageStoreSim;

// Each paged message list, walked to its first empty page before and after
// its first message is deleted: every page reports as its total the rows all
// its pages hold, and the later rows move up a place (the eleventh moves
// into page 1, and page 2 starts with what was the twelfth).
TEST_F(MessagePagesSim, EveryPageReportsTheRowsTheListHoldsAndADeletionMovesTheRestUp) {
  struct Walk {
    std::vector<int64_t> ids;
    std::set<int64_t> totals;
  };
  auto walk = [](const char* code, const nlohmann::json& body) {
    Walk w;
    for (int page = 1; page <= 10; ++page) {
      nlohmann::json ask = body;
      ask["pageNo"] = std::to_string(page);
      const auto answer = call(code, ask);
      EXPECT_EQ(answer["code"], 200);
      w.totals.insert(integerValue(answer["totalCount"]));
      if (answer["messageList"].empty()) break;
      for (const auto& m : answer["messageList"]) w.ids.push_back(m["messageId"]);
    }
    return w;
  };
  nlohmann::json collect = nlohmann::json::array();
  for (int64_t id : walk("5036", {{"messageType", "002"}}).ids)
    collect.push_back(std::to_string(id));
  ASSERT_EQ(call("5039", {{"messageIds", collect}})["code"], 200);

  struct Case {
    const char* code;
    nlohmann::json body;
    const char* removal;  // the code that takes a message out of the list
  };
  const Case cases[] = {{"5037", nlohmann::json::object(), "5040"},
                        {"5036", {{"messageType", "002"}}, "5038"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto before = walk(c.code, c.body);
    ASSERT_GE(before.ids.size(), 21u);
    EXPECT_EQ(before.totals, std::set<int64_t>{static_cast<int64_t>(before.ids.size())});
    ASSERT_EQ(call(c.removal, {{"messageIds", {std::to_string(before.ids[0])}}})["code"], 200);
    const auto after = walk(c.code, c.body);
    EXPECT_EQ(after.totals, std::set<int64_t>{static_cast<int64_t>(after.ids.size())});
    EXPECT_EQ(after.ids, std::vector<int64_t>(before.ids.begin() + 1, before.ids.end()));
    const auto page2 = call(c.code, [&] {
      nlohmann::json ask = c.body;
      ask["pageNo"] = "2";
      return ask;
    }());
    ASSERT_FALSE(page2["messageList"].empty());
    EXPECT_EQ(page2["messageList"][0]["messageId"], before.ids[11]);
  }
}

}  // namespace
}  // namespace simtest
