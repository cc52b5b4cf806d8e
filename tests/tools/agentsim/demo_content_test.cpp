// The demo world's news and cards as a real day has them: the New Year
// campaign's news is the latest campaign's, as far as it has come on the
// server's day, and a greeting card's picture is a greeting's, never a
// product's card; a database an older agentsim made gets its documents'
// bodies and its problem items' deadlines once opened.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "demo_pictures.h"
#include "demo_world.h"
#include "news_store.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"
#include "sim_database.h"
#include "support/test_env.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace demo_content_test {

// Noon UTC of a day: the same calendar day in every time zone the tests
// may run in.
void standClockAt(const std::string& when) {
  CivilDay day;
  ASSERT_TRUE(parseCivilDay(when, day)) << when;
  ASSERT_TRUE(setSimClock(static_cast<double>(daysSinceEpoch(day)) * 86400 + 12 * 3600));
}

TEST(DemoNews, TheNewYearCampaignIsTheLatestOneKickedOffAsFarAsItHasCome) {
  struct Case {
    const char* today;
    std::vector<std::string> released;  // newest first
  };
  const Case cases[] = {
      {"2028-02-29", {"2028-01-09", "2028-01-02"}},
      {"2027-01-05", {"2027-01-02"}},
      {"2027-01-02", {"2027-01-02"}},
      {"2027-01-01", {"2026-03-21", "2026-01-09", "2026-01-02"}},
      {"2026-12-18", {"2026-03-21", "2026-01-09", "2026-01-02"}},
      {"2026-03-21", {"2026-03-21", "2026-01-09", "2026-01-02"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today);
    standClockAt(c.today);
    const auto page = informationPage("50", 1);
    ASSERT_TRUE(page);
    std::vector<std::string> released;
    for (const auto& news : (*page)["informationNewVO"]) {
      released.push_back(news["releaseTime"]);
      EXPECT_TRUE(newsItem(news["newsId"])) << "each listed story opens";
    }
    EXPECT_EQ(released, c.released);
    EXPECT_EQ((*page)["totalCount"], c.released.size()) << "counted from the stories listed";
  }
  // A story not yet out is not there to open either: on 5 January the
  // first week's report (newsId of the second story) is not out.
  standClockAt("2027-01-05");
  EXPECT_FALSE(newsItem("800001"));
}

TEST(DemoNews, EveryGreetingCardShowsAGreetingsPictureOfItsOwn) {
  standClockAt("2026-12-18");
  std::set<std::string> pictures;
  size_t cards = 0;
  for (const char* type : {"01", "02", "03"}) {
    SCOPED_TRACE(type);
    const auto page = informationPage(type, 1);
    ASSERT_TRUE(page);
    for (const auto& card : (*page)["informationCardVO"]) {
      ++cards;
      const std::string picture = card["picList"];
      EXPECT_NE(sceneOf(pictureSeed(picture)), Scene::kProductCard) << card.dump();
      EXPECT_TRUE(pictures.insert(picture).second) << "a picture of its own: " << card.dump();
    }
  }
  EXPECT_EQ(cards, 7u);
}

// A database an older agentsim made, with a document left without a body
// and a problem item due on the day it was raised, is mended once opened:
// the document has its body, the item is due ten days after it was raised.
TEST(OlderDemoDatabase, GetsBodiesAndDeadlinesOnceOpened) {
  standClockAt("2026-12-18");
  const auto file = testenv::freshDir("demo_content_older") / "sim.db";
  std::string item;
  {
    auto older = SimDatabase::open(file);
    ASSERT_TRUE(older);
    ASSERT_TRUE(older->execute("UPDATE library_documents SET content = NULL WHERE docs_id = ?",
                               {std::string("210102")}));
    auto row = older->queryRow("SELECT rowid, members FROM problem_items ORDER BY rowid");
    ASSERT_TRUE(row);
    item = textOf((*row)[0]);
    auto members = nlohmann::json::parse(textOf((*row)[1]));
    members["replyDeadline"] = members["issueDate"];
    ASSERT_TRUE(older->execute("UPDATE problem_items SET members = ? WHERE rowid = ?",
                               {members.dump(), (*row)[0]}));
    ASSERT_TRUE(older->execute(
        "DELETE FROM seed_steps WHERE name IN ('library_bodies', 'reply_deadlines')"));
  }
  auto db = SimDatabase::open(file);
  ASSERT_TRUE(db);
  auto body = db->queryRow("SELECT content FROM library_documents WHERE docs_id = ?",
                           {std::string("210102")});
  ASSERT_TRUE(body);
  EXPECT_FALSE(isNull((*body)[0]));
  auto row = db->queryRow("SELECT members FROM problem_items WHERE rowid = ?",
                          {static_cast<int64_t>(std::stoll(item))});
  ASSERT_TRUE(row);
  const auto members = nlohmann::json::parse(textOf((*row)[0]));
  const std::string issued = members["issueDate"], due = members["replyDeadline"];
  ASSERT_EQ(issued.substr(0, 1), "~");
  EXPECT_EQ(due, "~" + std::to_string(std::stoi(issued.substr(1)) - 10));
}

}  // namespace demo_content_test
}  // namespace agentsim
