// agentsim's coupons, hand-outs and gift-card orders, products and
// promotions, through the built executable.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/agentsim/sim_suite.h"

namespace simtest {
namespace {

// Sends service codes to the running simulator and checks the JSON and pages that come back. The
// helpers are static and keep nothing, so what they share is the suite's server in sim_. Gifts,
// orders and payments change that server's state, which is why the order of requests within a test
// matters.
class ProductsSimTest : public SimSuite {
 protected:
  // A request of agent01 (or of the agent given).
  static nlohmann::json ask(const std::string& code, nlohmann::json body,
                            const std::string& userId = "1024",
                            const std::string& password = "123456") {
    // The defaults are one agent's id and password, so a test of another agent must pass both, as
    // in ask("5017", {}, "3001", "111111").
    return call(code, std::move(body), userId, password);
  }
  static nlohmann::json coupon(const nlohmann::json& answer, const std::string& id) {
    // The wallet is nested by coupon type and an id does not tell its type, so the groups are
    // searched in turn. The answer must hold couponGroups, since [] on a const object adds no
    // missing key.
    for (const auto& group : answer["couponGroups"])
      for (const auto& c : group["couponGroup"])
        if (c["agentCouponId"] == id) return c;
    // An unknown id gives JSON null. Reading a field of it through a const value, as the callers
    // do, throws and so fails the test.
    return nullptr;
  }
  static std::string getPage(const std::string& path) {
    httplib::Client client(sim_->baseUrl());
    // The result is null when the connection fails; the empty string then makes the caller's text
    // search fail instead of crashing. The HTTP status is not looked at, so an error page's body
    // comes back too.
    auto res = client.Get(path);
    return res ? res->body : "";
  }
};

TEST_F(ProductsSimTest, CouponsAreTheAgentsOwnGroupedByType) {
  const auto mine = ask("5017", {});
  ASSERT_EQ(mine["code"], 200);
  // Comparing the whole map also catches a group too many, not just a wrong size.
  std::map<std::string, size_t> kinds;
  for (const auto& group : mine["couponGroups"])
    kinds[group["couponType"]] = group["couponGroup"].size();
  EXPECT_EQ(kinds, (std::map<std::string, size_t>{{"01", 5}, {"02", 2}, {"03", 2}}));
  // Ids in the wallet are padded to six digits, and the counts are strings: a comparison with the
  // number 12 would fail.
  const auto first = coupon(mine, "000123");
  EXPECT_EQ(first["couponName"], "畅行意外险体验卡");
  EXPECT_EQ(first["count"], "12");
  EXPECT_EQ(first["sentCount"], "3");

  const auto agent03 = ask("5017", {}, "3001", "111111");
  std::set<std::string> types;
  for (const auto& group : agent03["couponGroups"]) types.insert(group["couponType"]);
  EXPECT_EQ(types, (std::set<std::string>{"02", "03"}));
  EXPECT_EQ(ask("5017", {}, "1024", "wrong")["code"], 201);
}

TEST_F(ProductsSimTest, AGiftIsCountedAndRecordedAsNotActivated) {
  const auto before = ask("5028", {{"pageNo", "1"}, {"type", ""}});
  ASSERT_EQ(before["code"], 200);
  // The name has a plain blank before it and a wide one (U+3000) behind it, and both must go. The
  // request says "124" where the wallet says "000124".
  const auto given =
      ask("5018", {{"couponId", "124"}, {"name", " 钱多多\u3000"}, {"telephone", "13655556666"}});
  ASSERT_EQ(given["code"], 200) << given.dump();
  EXPECT_NE(given["handselMessage"].get<std::string>().find("尊敬的钱多多，"), std::string::npos)
      << "the name is kept without its blanks";
  EXPECT_NE(given["handselMessage"].get<std::string>().find("住院医疗体验卡"), std::string::npos);
  // These are absolute figures, so a further gift of this card before this point would break them.
  const auto after = coupon(ask("5017", {}), "000124");
  EXPECT_EQ(after["count"], "7");
  EXPECT_EQ(after["sentCount"], "3");
  // The gift just made must stand first in the list of its type, so row 0 is read without a
  // search.
  const auto list = ask("5028", {{"pageNo", "1"}, {"type", "01"}})["list"];
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0]["sendToName"], "钱多多");
  EXPECT_EQ(list[0]["sendToPhone"], "13655556666");
  EXPECT_EQ(list[0].value("couponName", ""), "住院医疗体验卡") << "the record names the card given";
  EXPECT_TRUE(list[0].contains("endTime"));
  EXPECT_FALSE(list[0].contains("activationTime"));

  struct Refusal {
    nlohmann::json body;
    const char* why;
  };
  // Each row has a reason of its own to be refused. The emoji counts as a name, for instance, so
  // that row can fail just by its telephone, and the rows with a bad name carry a good mobile.
  const Refusal refusals[] = {
      {{{"couponId", "126"}, {"name", "王芳"}, {"telephone", "13812345678"}}, "none left"},
      {{{"couponId", "311"}, {"name", "王芳"}, {"telephone", "13812345678"}}, "agent03's"},
      {{{"couponId", "123"}, {"name", ""}, {"telephone", "13812345678"}}, "no name"},
      {{{"couponId", "123"}, {"name", "   "}, {"telephone", "13812345678"}}, "a name of blanks"},
      {{{"couponId", "123"}, {"name", "\u3000 "}, {"telephone", "13812345678"}}, "wide blanks"},
      {{{"couponId", "90001"}, {"name", "   "}, {"telephone", "13812345678"}}, "a form's blanks"},
      {{{"couponId", "123"}, {"name", "😀"}, {"telephone", "abc-12"}}, "no mobile"},
      {{{"couponId", "123"}, {"name", "王芳"}, {"telephone", "010-62345678"}}, "a landline"},
  };
  // The card is kept as a whole JSON value, so the comparison after the refusals covers its fields
  // together, count and sentCount among them.
  const auto untouched = coupon(ask("5017", {}), "000123");
  for (const auto& r : refusals) EXPECT_EQ(ask("5018", r.body)["code"], 201) << r.why;
  EXPECT_EQ(coupon(ask("5017", {}), "000123"), untouched) << "a refused gift spends nothing";
}

TEST_F(ProductsSimTest, HandOutsPageByTabAndCategory) {
  struct Case {
    const char* code;
    const char* type;
    const char* page;
    size_t rows;
  };
  // Every hand-out names a card of the agent's wallet, of its own kind.
  std::map<std::string, std::string> kindOfCard;
  // Maps a card's name to its type, since the hand-outs below are matched to the wallet by
  // couponName.
  const auto wallet = ask("5017", {});
  for (const auto& group : wallet["couponGroups"])
    for (const auto& c : group["couponGroup"]) kindOfCard[c["couponName"]] = group["couponType"];
  // Pages hold ten rows: 14 hand-outs without a type make 10, 4 and then 0. A page past the end is
  // still answered with 200. An empty type means no filter.
  const Case cases[] = {{"5029", "", "1", 10},
                        {"5029", "", "2", 4},
                        {"5029", "", "3", 0},
                        {"5029", "02", "1", 5},
                        {"5028", "03", "1", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " type " + c.type + " page " + c.page);
    const auto answer = ask(c.code, {{"pageNo", c.page}, {"type", c.type}});
    ASSERT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["list"].size(), c.rows);
    for (const auto& item : answer["list"]) {
      // With an empty type there is no single category to expect; the comparison with the wallet's
      // type below still applies.
      if (*c.type) {
        EXPECT_EQ(item["category"], c.type);
      }
      EXPECT_TRUE(item["sendTime"].is_number_integer());
      const auto card = kindOfCard.find(item.value("couponName", ""));
      // This must be an ASSERT, because the next line reads through the iterator.
      ASSERT_NE(card, kindOfCard.end()) << item.dump();
      EXPECT_EQ(card->second, item["category"]) << item.dump();
    }
  }
  // Rows of 5029 carry who activated the card and when, whereas the fresh gift in 5028 has no
  // activationTime.
  const auto first = ask("5029", {{"pageNo", "1"}, {"type", ""}})["list"][0];
  EXPECT_TRUE(first["activationTime"].is_number_integer());
  EXPECT_FALSE(first["activationName"].get<std::string>().empty());
}

TEST_F(ProductsSimTest, AnOrderIsAmongTheOrdersAndPaidOnItsPage) {
  const auto product = ask("5034", {});
  EXPECT_EQ(product["productPrice"], 3);
  ASSERT_EQ(product["amountList"].size(), 3u);
  // The refused order must leave no row behind, or the total of 13 further down would be off by
  // one.
  EXPECT_EQ(ask("5032", {{"amountCode", "nope"}, {"couponConfigId", "10004"}})["code"], 201);

  const auto order = ask("5032", {{"amountCode", "A010"}, {"couponConfigId", "10004"}});
  ASSERT_EQ(order["code"], 200);
  const int64_t orderId = order["orderId"].get<int64_t>();

  std::vector<nlohmann::json> orders;
  // At five rows a page, 13 orders come as 5, 5, 3 and 0, so the fourth request also shows that a
  // page past the end is no error.
  for (int page = 1; page <= 4; ++page) {
    const auto answer =
        ask("5033", {{"pageNo", std::to_string(page)}, {"couponConfigId", "10004"}});
    ASSERT_EQ(answer["code"], 200);
    EXPECT_LE(answer["orderList"].size(), 5u);
    for (const auto& o : answer["orderList"]) orders.push_back(o);
  }
  ASSERT_EQ(orders.size(), 13u);
  EXPECT_EQ(orders[0]["id"], orderId) << "newest first";
  EXPECT_EQ(orders[0]["stateName"], "待支付");
  EXPECT_TRUE(orders[0]["amout"].is_number());
  // At least one order must have an amount with a fraction, which shows that amounts are not cut
  // to whole numbers.
  bool odd = false;
  for (const auto& o : orders) odd |= o["amout"] == 1234.5;
  EXPECT_TRUE(odd);

  // The double ampersand leaves an empty parameter between the two real ones, which the server has
  // to skip.
  const std::string path =
      "/vek/servlet/orderPay?orderId=" + std::to_string(orderId) + "&&userId=1024";
  // The page must be read before the request with pay=1, since that request itself pays the order.
  const std::string unpaid = getPage(path);
  EXPECT_NE(unpaid.find("￥30.00"), std::string::npos);
  EXPECT_NE(unpaid.find("确认支付"), std::string::npos);
  EXPECT_NE(getPage(path + "&pay=1").find("支付成功"), std::string::npos);
  // The order exists, but it is asked for under another agent's id and must be reported as not
  // found.
  EXPECT_NE(getPage("/vek/servlet/orderPay?orderId=" + std::to_string(orderId) + "&&userId=3001")
                .find("订单不存在"),
            std::string::npos);
  // No order was made since, so row 0 is still the one just paid.
  const auto paid = ask("5033", {{"pageNo", "1"}, {"couponConfigId", "10004"}})["orderList"][0];
  EXPECT_EQ(paid["stateName"], "已支付");
}

TEST_F(ProductsSimTest, ProductsByTypeWithTheirCustomersAndPages) {
  // Each card lists its own products: travel, children, finance, family
  // protection, women.
  struct Case {
    const char* type;
    std::vector<std::string> names;
  };
  // Names are compared in the order of the answer, so a changed order fails as well. Type 06 has
  // no products and must give an empty list.
  const Case cases[] = {
      {"01", {"畅行交通意外险", "境外旅行意外险", "自驾游意外险"}},
      {"02", {"爱心宝贝少儿保险", "少儿重疾保险", "学平险", "少儿住院医疗", "成长无忧两全保险"}},
      {"03", {"福满堂两全保险", "金玉满堂年金保险"}},
      {"04", {"安康终身寿险", "守护定期寿险", "住院医疗保险", "重大疾病保险", "防癌保险"}},
      {"05", {"女性安康疾病保险", "丽人呵护两全保险"}},
      {"06", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    const auto answer = ask("5012", {{"productTypeId", c.type}});
    for (const auto& product : answer["productList"]) names.push_back(product["name"]);
    EXPECT_EQ(names, c.names) << c.type;
  }
  const auto baby = ask("5012", {{"productTypeId", "02"}})["productList"][0];
  EXPECT_EQ(baby["name"], "爱心宝贝少儿保险");
  EXPECT_TRUE(baby["newPrem"].is_number());

  const auto detail = ask("5027", {{"productId", "1001"}});
  ASSERT_EQ(detail["code"], 200);
  // The address is relative to the server's /vek root, as the page request at the end of this test
  // shows.
  EXPECT_EQ(detail["detailUrl"], "/product/detail?productId=1001");
  EXPECT_EQ(detail["recordVOs"].size(), 3u);
  EXPECT_EQ(ask("5027", {{"productId", "9999"}})["code"], 201);
  EXPECT_TRUE(ask("5027", {{"productId", "1303"}})["recordVOs"].empty());

  // 13 viewers make pages of 10 and 3, and the pages past the end are empty.
  std::vector<size_t> pages;
  for (const char* page : {"1", "2", "3", "4"})
    pages.push_back(ask("5013", {{"productId", "1001"}, {"pageNo", page}})["userViewList"].size());
  EXPECT_EQ(pages, (std::vector<size_t>{10, 3, 0, 0}));
  EXPECT_NE(
      ask("5026", {{"productId", "1001"}})["shareContent"].get<std::string>().find("安康终身寿险"),
      std::string::npos);
  EXPECT_NE(getPage("/vek/product/detail?productId=1001").find("安康终身寿险"), std::string::npos);
}

TEST_F(ProductsSimTest, PromotionsWithProductsAnEmptyListOrNone) {
  const auto list = ask("5019", {})["promotionsList"];
  ASSERT_EQ(list.size(), 3u);
  // Kept by id because the three promotions are checked for different shapes of answer. The id
  // arrives as a number and is sent back as a string.
  std::map<int64_t, nlohmann::json> details;
  for (const auto& p : list) {
    EXPECT_TRUE(p.contains("endDate"));
    const int64_t id = p["promotionsId"].get<int64_t>();
    details[id] = ask("5020", {{"promotionsId", std::to_string(id)}});
  }
  EXPECT_EQ(details[301]["productList"].size(), 4u);
  // 302 has a list without entries and 303 has no list at all. The two must stay distinct, because
  // the promotion screen shows a table for the first and plain text for the second.
  EXPECT_TRUE(details[302]["productList"].empty());
  EXPECT_FALSE(details[303].contains("productList"));
  EXPECT_NE(details[303]["description"].get<std::string>().find("http://"), std::string::npos);
  EXPECT_EQ(ask("5020", {{"promotionsId", "1"}})["code"], 201);
}

}  // namespace
}  // namespace simtest
