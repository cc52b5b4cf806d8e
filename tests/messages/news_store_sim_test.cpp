// agentsim's news and greeting cards: the pages of "5087", the saved card
// texts of "5088" and the servlets of pictures and pages.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>

#include "service/codec/json_values.h"
#include "tools/agentsim/sim_suite.h"

namespace simtest {
namespace {

using service::integerValue;

// The servlets answer plain HTTP instead of the JSON that call() hands back, so the fixture adds a
// raw GET beside it.
class NewsStoreSim : public SimSuite {
 protected:
  // The result tests false when no response came at all, which is why the tests assert it before
  // they read a body.
  static httplib::Result get(const std::string& path) {
    httplib::Client client(sim_->baseUrl());
    return client.Get(path);
  }
};

TEST_F(NewsStoreSim, CategoriesPageByTen) {
  struct Case {
    const char* type;
    int page;
    size_t rows;
    int64_t total;
    const char* member;
  };
  // The 25 items of type 52 fill pages of 10, 10 and 5, so page 3 holds 25 - 20 = 5 rows and page
  // 4 none. The total stays 25 even on the empty page, and that page still answers 200.
  const Case cases[] = {
      {"52", 1, 10, 25, "informationNewVO"}, {"52", 3, 5, 25, "informationNewVO"},
      {"52", 4, 0, 25, "informationNewVO"},  {"55", 1, 6, 6, "informationNewVO"},
      {"54", 1, 6, 6, "informationNewVO"},   {"02", 1, 2, 2, "informationCardVO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " page " + std::to_string(c.page));
    const auto answer = call("5087", {{"type", c.type}, {"pageNo", std::to_string(c.page)}});
    ASSERT_EQ(answer["code"], 200);
    EXPECT_EQ(integerValue(answer["totalCount"]), c.total);
    EXPECT_EQ(answer[c.member].size(), c.rows);
  }
  const auto news = call("5087", {{"type", "52"}, {"pageNo", "1"}})["informationNewVO"][0];
  const std::string summary = news["summary"];
  EXPECT_FALSE(news["title"].get<std::string>().empty());
  EXPECT_EQ(news["releaseTime"].get<std::string>().size(), 10u);
  const auto card = call("5087", {{"type", "01"}, {"pageNo", "1"}})["informationCardVO"][0];
  EXPECT_EQ(card["description"], "祝您生日快乐，身体健康，万事如意！");
  EXPECT_FALSE(card["picList"].get<std::string>().empty());
  // A type that is not known is told by the answer's code, unlike a page past the end, which is a
  // success without rows.
  EXPECT_EQ(call("5087", {{"type", "99"}, {"pageNo", "1"}})["code"], 201);
}

// 产品资讯 tells of the products the demo world sells: each item names a
// product of the trial's or the pre-collection's list, as it names itself.
TEST_F(NewsStoreSim, ProductNewsNamesTheProductsOnSale) {
  // The names come from two answers of different shape: 5042 nests its products in groups, 5080
  // lists them flat.
  std::vector<std::string> products;
  const auto trial = call("5042", {{"pageNo", "1"}});
  for (const auto& group : trial["listProduct"])
    for (const auto& p : group["listCbsProduct"]) products.push_back(p["productName"]);
  const auto precollect = call("5080", nlohmann::json::object());
  for (const auto& p : precollect["listCbsProduct"]) products.push_back(p["productName"]);
  ASSERT_GT(products.size(), 2u);
  const auto answer = call("5087", {{"type", "55"}, {"pageNo", "1"}});
  // An empty list would let the loop below pass without checking a single title.
  ASSERT_FALSE(answer["informationNewVO"].empty());
  for (const auto& news : answer["informationNewVO"]) {
    const std::string title = news["title"];
    EXPECT_TRUE(std::any_of(products.begin(), products.end(), [&](const std::string& p) {
      // An empty name is found in every title, at position 0, so one product without a name would
      // make the whole check pass.
      return !p.empty() && title.find(p) != std::string::npos;
    })) << title;
  }
}

TEST_F(NewsStoreSim, SavedCardTextsShowOnTheirPageOnly) {
  const auto card = call("5087", {{"type", "01"}, {"pageNo", "1"}})["informationCardVO"][0];
  const std::string cardId = card["cardId"], cardType = card["cardType"];
  // Two texts are saved for the same card, so that the page asked for below has to choose by the
  // saved text's id and not by the card.
  const auto first = call("5088", {{"cardId", cardId}, {"cardContent", "张阿姨生日快乐!"}});
  const auto second = call("5088", {{"cardId", cardId}, {"cardContent", "李叔叔生日快乐!"}});
  ASSERT_EQ(first["code"], 200);
  const std::string a = first["id"], b = second["id"];
  EXPECT_NE(a, b);
  EXPECT_GE(a.size(), 32u) << "ids that cannot be guessed";
  EXPECT_EQ(call("5088", {{"cardId", "1"}, {"cardContent", "x"}})["code"], 201);

  const std::string pagePath =
      "/vek/servlet/informationDetailServlet?id=" + cardId + "&type=" + cardType;
  // Without a modifyId the page keeps the card's own greeting, although two texts have been saved
  // for it by now.
  auto plain = get(pagePath);
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->body.find("祝您生日快乐"), std::string::npos);
  auto modified = get(pagePath + "&modifyId=" + b);
  ASSERT_TRUE(modified);
  EXPECT_NE(modified->body.find("李叔叔生日快乐!"), std::string::npos);
  // An id that was never given out is answered 404; it does not fall back to the plain card.
  EXPECT_EQ(get(pagePath + "&modifyId=0123")->status, 404);
}

TEST_F(NewsStoreSim, NewsPicturesAndPages) {
  const auto items = call("5087", {{"type", "52"}, {"pageNo", "1"}})["informationNewVO"];
  int pictures = 0, missing = 0;
  for (const auto& item : items) {
    auto picture =
        get("/vek/servlet/getNewsPictureServlet?infoId=" + item["newsId"].get<std::string>());
    ASSERT_TRUE(picture);
    if (picture->status == 200) {
      ++pictures;
      // A PNG file begins with a byte that is no letter, followed by "PNG", hence the three
      // characters from position 1.
      EXPECT_EQ(picture->body.substr(1, 3), "PNG");
    } else {
      ++missing;
      EXPECT_EQ(picture->status, 404);
    }
  }
  // Both counts are exact: of the ten items on page 1 nine have a picture and one is answered 404.
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(pictures, 9);
  auto page =
      get("/vek/servlet/informationDetailServlet?id=" + items[0]["newsId"].get<std::string>() +
          "&type=52");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find(items[0]["title"].get<std::string>()), std::string::npos);
}

}  // namespace
}  // namespace simtest
