// The demo's data agrees with itself on the roads a person takes through
// it: a product's keepers keep it among their favourites, and every
// favourite opens; a return visit booked at the minute the pop-up offers is
// taken; the campaign targets' dividends are amounts paid out.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "service/codec/json_values.h"
#include "sim_suite.h"

namespace simtest {
namespace {

using nlohmann::json;

class AgentSimDemoRoads : public SimSuite {
 protected:
  // Every row of a paged list (10 a page), at most `pages` pages.
  static json allPages(const std::string& code, json body, const char* listKey, DemoCaller who,
                       int pages = 5) {
    json rows = json::array();
    for (int page = 1; page <= pages; ++page) {
      body["pageNo"] = std::to_string(page);
      const json answer = call(code, body, who);
      EXPECT_EQ(answer.value("code", 0), 200) << code << " " << answer.dump();
      const auto& list = answer[listKey];
      if (!list.is_array() || list.empty()) break;
      for (const auto& row : list) rows.push_back(row);
    }
    return rows;
  }
  static int64_t idOf(const json& value) {
    return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<int64_t>();
  }
  // The product ids a person keeps among her favourites ("5025").
  static std::set<int64_t> favouritesOf(int64_t userId, DemoCaller who) {
    std::set<int64_t> ids;
    for (const auto& product :
         allPages("5025", {{"customerId", std::to_string(userId)}}, "productList", who))
      ids.insert(idOf(product["id"]));
    return ids;
  }
  // The server's clock, in whole seconds.
  static std::time_t serverNow() { return static_cast<std::time_t>(sim_->now()); }
};

TEST_F(AgentSimDemoRoads, KeepersKeepTheProductAndEveryFavouriteOpens) {
  for (const DemoCaller& who : {kAgent01, kAgent02}) {
    SCOPED_TRACE(who.userName);
    // Every person of the agent, with her favourites.
    std::map<int64_t, std::set<int64_t>> favourites;
    std::set<int64_t> online;
    for (const char* list : {"5008", "5052"})
      for (const auto& person : allPages(list, json::object(), "customerList", who)) {
        const int64_t userId = idOf(person["userId"]);
        favourites[userId] = favouritesOf(userId, who);
        if (std::string(list) == "5052") online.insert(userId);
      }
    ASSERT_FALSE(favourites.empty());

    // The products a person can reach: the catalogue's lists and every
    // favourite; each opens, and its keepers keep it.
    std::set<int64_t> products;
    for (const char* type : {"01", "02", "03", "04", "05"}) {
      const json listed = call("5012", {{"productTypeId", type}}, who);
      for (const auto& p : listed["productList"]) products.insert(idOf(p["id"]));
    }
    for (const auto& [userId, kept] : favourites) products.insert(kept.begin(), kept.end());
    size_t keepersSeen = 0;
    for (const int64_t product : products) {
      SCOPED_TRACE(product);
      const json detail = call("5027", {{"productId", std::to_string(product)}}, who);
      ASSERT_EQ(detail.value("code", 0), 200) << detail.dump();
      std::set<int64_t> keepers;
      for (const auto& keeper : detail["recordVOs"]) {
        const int64_t userId = idOf(keeper["userId"]);
        keepers.insert(userId);
        ++keepersSeen;
        ASSERT_TRUE(favourites.count(userId)) << userId << " is none of the agent's people";
        EXPECT_TRUE(favourites[userId].count(product))
            << keeper.value("realName", "") << " is listed as keeping it but does not";
      }
      // An online customer who keeps it is listed with it.
      for (const int64_t userId : online)
        if (favourites[userId].count(product)) {
          EXPECT_TRUE(keepers.count(userId)) << userId << " keeps it but is not listed";
        }
    }
    if (std::string(who.userName) == "agent01") {
      EXPECT_GT(keepersSeen, 0u);
    }
  }
}

// The server's clock pinned to chosen minutes of the day (a suite, and an
// agentsim, of its own: the clock only moves on): the minute it is now is
// booked within the working hours and refused outside them, whatever the
// hour the test runs at.
class AgentSimVisitHours : public AgentSimDemoRoads {
 protected:
  // Moves the server's clock on to the start of the next HH:MM, local time,
  // and signs in again (the old token has aged meanwhile).
  static std::time_t moveClockTo(int hour, int minute) {
    const std::time_t now = serverNow();
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    std::time_t at = std::mktime(&local);
    if (at <= now) {
      local.tm_mday += 1;
      local.tm_isdst = -1;
      at = std::mktime(&local);
    }
    EXPECT_TRUE(sim_->advanceClock(static_cast<double>(at - now)));
    session_ = signedInSession(kAgent01);
    return at;
  }
  // Books a visit for the failed one at the local minute of `at`; the
  // answer's message.
  // `extra` members make another ask of the same booking.
  static std::string book(const json& failed, std::time_t at, const json& extra = json::object()) {
    std::tm local{};
    localtime_r(&at, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    json body = {
        {"policyCode", failed["policyCode"]}, {"customerName", "李伟"}, {"answerTime", text}};
    body.update(extra);
    return call("5061", body).value("message", "");
  }
};

TEST_F(AgentSimVisitHours, TheCurrentMinuteIsBookedWithinTheWorkingHoursAndRefusedOutside) {
  const json failed = call("5060", {{"inputStr", "李伟"}})["resultList"][0];
  ASSERT_TRUE(failed.contains("policyCode"));
  constexpr const char* kBooked = "预约成功";
  constexpr const char* kRefused = "预约时间不在工作时间内";
  struct Case {
    int hour;
    int minute;
    const char* message;
  };
  // In the order the clock reaches them.
  const Case cases[] = {{9, 0, kBooked},    {12, 30, kBooked}, {12, 31, kRefused},
                        {13, 29, kRefused}, {13, 30, kBooked}, {20, 30, kBooked},
                        {20, 31, kRefused}, {3, 30, kRefused}, {8, 59, kRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    const std::time_t now = moveClockTo(c.hour, c.minute);
    EXPECT_EQ(book(failed, now), c.message);
    // The clock was still in that minute (it was pinned to its start).
    EXPECT_EQ(serverNow() / 60, now / 60);
  }
  EXPECT_EQ(book(failed, serverNow() - 60), "预约时间已过,请重新选择");
}

TEST_F(AgentSimVisitHours, TheSameVisitAndMinuteIsBookedOnce) {
  const json failed = call("5060", {{"inputStr", "李伟"}})["resultList"][0];
  ASSERT_TRUE(failed.contains("policyCode"));
  const std::time_t now = moveClockTo(10, 0);
  EXPECT_EQ(book(failed, now), "预约成功");
  EXPECT_EQ(book(failed, now), "预约成功") << "a repeat, answered as the first time";
  EXPECT_EQ(book(failed, now, {{"remark", "again"}}), "该保单已预约此时间的回访,请勿重复预约");
  EXPECT_EQ(book(failed, now + 60), "预约成功") << "another minute is another booking";
}

TEST_F(AgentSimDemoRoads, TheTargetsDividendsAreAmountsPaidOut) {
  size_t seen = 0;
  for (const DemoCaller& who : {kAgent01, kAgent02}) {
    const json targets = call("5089", json::object(), who);
    for (const auto& target : targets["customerList"]) {
      const json amounts = call("5073", {{"customerId", target["customerId"]}}, who);
      ASSERT_EQ(amounts.value("code", 0), 200) << amounts.dump();
      for (const char* key : {"dividendFee", "survivalFee"}) {
        const std::string text = amounts.value(key, "");
        EXPECT_GE(std::strtod(text.c_str(), nullptr), 0) << key << " " << text;
        EXPECT_NE(text.substr(0, 1), "-") << key << " " << text;
      }
      ++seen;
    }
  }
  EXPECT_GT(seen, 3u);
}

// Every news item's summary speaks of its title: the two share a word (two
// characters in a row), in every category and on every page.
TEST_F(AgentSimDemoRoads, EveryNewsSummarySpeaksOfItsTitle) {
  // The characters of a UTF-8 text, each as its bytes.
  auto characters = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      out.push_back(text.substr(i, length));
      i += length;
    }
    return out;
  };
  size_t items = 0;
  for (const char* type : {"50", "51", "52", "53", "54", "55"}) {
    SCOPED_TRACE(type);
    for (const auto& news : allPages("5087", {{"type", type}}, "informationNewVO", kAgent01)) {
      ++items;
      const std::string title = news["title"];
      const std::string summary = news["summary"];
      const auto chars = characters(title);
      bool shared = false;
      for (size_t i = 0; i + 1 < chars.size() && !shared; ++i)
        shared = chars[i].size() > 1 && chars[i + 1].size() > 1 &&
                 summary.find(chars[i] + chars[i + 1]) != std::string::npos;
      EXPECT_TRUE(shared) << title << " / " << summary;
    }
  }
  // The New Year campaign's count is as far as its latest run has come on
  // the day; 产品资讯 has its six.
  const auto campaign = static_cast<size_t>(service::integerValue(
      call("5087", {{"type", "50"}, {"pageNo", "1"}}, kAgent01)["totalCount"]));
  EXPECT_GE(campaign, 1u);
  EXPECT_EQ(items, campaign + 4u + 25u + 5u + 6u + 6u);
}

// The library's first documents, the ones a person opens first, carry
// only plain file names: a name that climbs out of its folder is a test's
// own plant, never the demo's.
TEST_F(AgentSimDemoRoads, TheLibrarysAttachmentsHavePlainNames) {
  size_t attachments = 0;
  for (const char* list : {"2101", "2102", "2103", "2201", "23", "24"}) {
    const std::string docsId = std::string(list) + "01";
    const json answer = call("5055", {{"docsId", docsId}}, kAgent01);
    ASSERT_EQ(answer.value("code", 0), 200) << docsId << " " << answer.dump();
    for (const auto& file : answer["doc"]["attachList"]) {
      ++attachments;
      const std::string name = file.value("fileName", "");
      const std::string link = file.value("sourceName", "");
      EXPECT_EQ(name.find(".."), std::string::npos) << name;
      EXPECT_EQ(name.find('/'), std::string::npos) << name;
      EXPECT_EQ(link.find(".."), std::string::npos) << link;
    }
  }
  EXPECT_GT(attachments, 0u);
}

// Every document of the library opens on its body, headed by its own
// title, in every list and at every place of it.
TEST_F(AgentSimDemoRoads, EveryLibraryDocumentHasItsBody) {
  size_t documents = 0;
  for (const char* list : {"2101", "2102", "2103", "2201", "23", "24"}) {
    for (int place = 1; place <= 14; ++place) {
      char docsId[16];
      std::snprintf(docsId, sizeof docsId, "%s%02d", list, place);
      const json answer = call("5055", {{"docsId", docsId}}, kAgent01);
      ASSERT_EQ(answer.value("code", 0), 200) << docsId << " " << answer.dump();
      ++documents;
      const std::string title = answer["doc"].value("title", "");
      const std::string body = answer["doc"].value("content", "");
      EXPECT_FALSE(title.empty()) << docsId;
      EXPECT_NE(body.find("<h3>" + title + "</h3>"), std::string::npos) << docsId << ": " << body;
    }
  }
  EXPECT_EQ(documents, 6u * 14u);
}

}  // namespace
}  // namespace simtest
