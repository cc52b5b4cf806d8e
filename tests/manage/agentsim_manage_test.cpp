// agentsim's commission and team answers, spoken to as the application does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "manage/local_date.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_request.h"
#include "service/codec/md5.h"
#include "support/wait_for.h"
#include "tools/agentsim/sim_suite.h"

namespace simtest {
namespace {

using managetest::lastMonth;
using managetest::thisMonth;
using managetest::thisYear;

// The suite runs under each of these clocks, agentsim's standing at the
// time from its start: a leap day, a new year's first minute, a year's last
// minute (of a year gone by: a clock in this month would let a month written
// into the code pass). The figures are read against that clock, never the
// wall clock.
struct LeapDay {
  static constexpr const char* kAt = "2028-02-29T12:00:00";
};
struct NewYear {
  static constexpr const char* kAt = "2027-01-01T00:00:30";
};
struct YearsEnd {
  static constexpr const char* kAt = "2025-12-31T23:59:00";
};

std::time_t localSeconds(const char* text) {
  std::tm parts{};
  parts.tm_isdst = -1;
  strptime(text, "%Y-%m-%dT%H:%M:%S", &parts);
  return std::mktime(&parts);
}

class ManageSim : public SimSuite {
 public:
  static nlohmann::json askAs(const std::string& code, nlohmann::json body,
                              const std::string& userId, const std::string& password) {
    return call(code, std::move(body), userId, password);
  }
  static testenv::AgentSim* sim() { return sim_; }
  static const Session& session() { return session_; }
};

// The answer to a request of agent01 (or another signed-in agent).
nlohmann::json ask(const std::string& code, nlohmann::json body, const std::string& userId = "1024",
                   const std::string& password = "123456") {
  return ManageSim::askAs(code, std::move(body), userId, password);
}

std::string page(const std::string& query) {
  auto request =
      platform::HttpRequest::get(ManageSim::sim()->baseUrl() + query, platform::ByteCap::pages());
  request->startAsynchronous();
  testsupport::waitFor([&] { return request->hasEnded(); });
  return request->response().body;
}

template <typename Clock>
class AgentSimManage : public ManageSim {
 protected:
  static void SetUpTestSuite() {
    managetest::gPinnedNow = localSeconds(Clock::kAt);
    startSim({"--clock", Clock::kAt});
  }
  static void TearDownTestSuite() {
    SimSuite::TearDownTestSuite();
    managetest::gPinnedNow = 0;
  }
};

using ManageClocks = ::testing::Types<LeapDay, NewYear, YearsEnd>;
TYPED_TEST_SUITE(AgentSimManage, ManageClocks);

TYPED_TEST(AgentSimManage, Agent01SeesTheManageTiles) {
  auto x = exchange(
      ManageSim::sim()->mainUrl(), "5001",
      {{"userName", "agent01"}, {"password", "123456"}, {"deviceKey", ManageSim::session().key}},
      ManageSim::session());
  ASSERT_TRUE(x.answer.has_value());
  const std::string modules = (*x.answer)["showModule"];
  EXPECT_TRUE(modules.starts_with("01_02_03_04_05_06_07_08_09_10_11_12_13")) << modules;
}

TYPED_TEST(AgentSimManage, OwnCommissionHasTheFiguresAndTwelveMonths) {
  const nlohmann::json answer = ask("5095", {{"month", nullptr}});
  ASSERT_EQ(answer["code"], 200);
  EXPECT_DOUBLE_EQ(answer["salaryPayable"].get<double>(), 8650.5);
  EXPECT_DOUBLE_EQ(answer["salaryActual"].get<double>(), 7949.08);
  // The twelve months paid, up to last month.
  ASSERT_EQ(answer["abl"].size(), 12u);
  EXPECT_EQ(answer["abl"][0]["month"], std::to_string(thisMonth()) + "月");
  EXPECT_EQ(answer["abl"][11]["month"], std::to_string(lastMonth().month) + "月");
  for (const auto& month : answer["abl"])
    EXPECT_NEAR(month["totalCommission"].get<double>(),
                month["monthCommissionOffline"].get<double>() +
                    month["monthCommissionOnline"].get<double>(),
                1e-9);
  // An agent without figures gets none.
  const nlohmann::json none = ask("5095", {{"month", nullptr}}, "5002", "222222");
  ASSERT_EQ(none["code"], 200);
  EXPECT_FALSE(none.contains("abl"));
}

TYPED_TEST(AgentSimManage, TeamCommissionOnlyForTheCallersTree) {
  // A member two levels down (陆家嘴营业组 under 浦东营销一部).
  for (const char* member : {"20201", "4300000000123", "20301"}) {
    const nlohmann::json answer = ask("5095", {{"auserId", member}, {"month", nullptr}});
    EXPECT_EQ(answer["code"], 200) << member;
    EXPECT_EQ(answer["abl"].size(), 12u);
  }
  // agent02 leads 浦东营销一部 only: 浦西's member and agent01 are not hers.
  for (const char* member : {"20301", "1024", "", "abc", "4300000000123"}) {
    const auto answer =
        ask("5095", {{"auserId", member}, {"month", nullptr}}, "4300000000123", "654321");
    EXPECT_EQ(answer["code"], 201) << member;
    EXPECT_EQ(answer["message"], "无权查看该业务员佣金");
  }
  EXPECT_EQ(ask("5095", {{"auserId", "20201"}}, "4300000000123", "654321")["code"], 200);
}

TYPED_TEST(AgentSimManage, PayoutsOfThisYearAndLastYearOnly) {
  // This year: the months before the one under way, newest first.
  const nlohmann::json current = ask("5090", {{"year", std::to_string(thisYear())}});
  ASSERT_EQ(current["code"], 200);
  const auto& list = current["commissionList"];
  ASSERT_EQ(list.size(), static_cast<size_t>(thisMonth() - 1));
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& payout = list[i];
    EXPECT_EQ(payout["moth"], std::to_string(thisMonth() - 1 - static_cast<int>(i)));
    EXPECT_EQ(payout["year"], std::to_string(thisYear()));
    for (const char* key : {"actualSal", "addDBen", "addPBen", "cityTax", "manageBen", "moth",
                            "planSal", "salaryAcc", "salaryDate", "salesTax", "tax", "year"})
      EXPECT_TRUE(payout[key].is_string()) << key;
  }
  const nlohmann::json last = ask("5090", {{"year", std::to_string(thisYear() - 1)}});
  ASSERT_EQ(last["commissionList"].size(), 12u);
  const auto& june = last["commissionList"][6];
  EXPECT_EQ(june["moth"], "6");
  EXPECT_EQ(june["salaryDate"], std::to_string(thisYear() - 1) + "-07-01");
  EXPECT_EQ(june["salaryAcc"], "工商银行 6222****0316");
  EXPECT_TRUE(ask("5090", {{"year", std::to_string(thisYear() - 2)}})["commissionList"].empty());
  EXPECT_EQ(ask("5090", {{"year", "20x5"}})["code"], 201);
}

// The figures agree wherever they show: last month's payable and paid are
// last month's card, its summary rows and its page; the trend's months are
// the cards' payable; no card is paid on a day still to come, and the month
// under way has none.
TYPED_TEST(AgentSimManage, TheFiguresAgreeAcrossTheCommissionAnswers) {
  char today[16];
  const std::tm now = managetest::localNow();
  std::strftime(today, sizeof today, "%Y-%m-%d", &now);
  const auto paid = lastMonth();
  for (const auto& [userId, password] : std::vector<std::pair<std::string, std::string>>{
           {"1024", "123456"}, {"4300000000123", "654321"}}) {
    SCOPED_TRACE(userId);
    const nlohmann::json own = ask("5095", {{"month", nullptr}}, userId, password);
    ASSERT_EQ(own["code"], 200);
    std::map<std::string, nlohmann::json> cards;  // by "yyyy-M"
    for (const int year : {thisYear() - 1, thisYear()}) {
      const nlohmann::json answer = ask("5090", {{"year", std::to_string(year)}}, userId, password);
      for (const auto& card : answer["commissionList"]) {
        EXPECT_LE(card["salaryDate"].get<std::string>(), std::string(today)) << card.dump();
        EXPECT_FALSE(year == thisYear() && card["moth"] == std::to_string(thisMonth()))
            << "the month under way is not paid yet";
        cards[card["year"].get<std::string>() + "-" + card["moth"].get<std::string>()] = card;
      }
    }
    const std::string key = std::to_string(paid.year) + "-" + std::to_string(paid.month);
    ASSERT_TRUE(cards.count(key)) << key;
    const auto& card = cards[key];
    char payable[32], actual[32];
    std::snprintf(payable, sizeof payable, "%.2f", own["salaryPayable"].get<double>());
    std::snprintf(actual, sizeof actual, "%.2f", own["salaryActual"].get<double>());
    EXPECT_EQ(card["planSal"], payable);
    EXPECT_EQ(card["actualSal"], actual);
    // Paid is payable less the taxes, to the fen.
    auto fen = [](const nlohmann::json& text) {
      return std::llround(std::stod(text.get<std::string>()) * 100);
    };
    EXPECT_EQ(fen(card["actualSal"]), fen(card["planSal"]) - fen(card["tax"]) -
                                          fen(card["salesTax"]) - fen(card["cityTax"]));
    // The trend's months are cards, the last of them last month.
    const auto& abl = own["abl"];
    ASSERT_EQ(abl.size(), 12u);
    auto when = managetest::PaidMonth{paid.year, paid.month};
    for (int i = 11; i >= 0; --i, when = managetest::monthBefore(when)) {
      const std::string month = std::to_string(when.year) + "-" + std::to_string(when.month);
      ASSERT_TRUE(cards.count(month)) << month;
      EXPECT_EQ(abl[static_cast<size_t>(i)]["month"], std::to_string(when.month) + "月");
      char total[32];
      std::snprintf(total, sizeof total, "%.2f",
                    abl[static_cast<size_t>(i)]["totalCommission"].get<double>());
      EXPECT_EQ(cards[month]["planSal"], total) << month;
    }
    if (userId != "1024") continue;
    // The month's summary rows (agent01's own only).
    const nlohmann::json rows = ask("5051", {{"month", paid.text()}, {"agentId", userId}}, userId,
                                    password)["rowGroup"][0]["rows"];
    std::map<std::string, nlohmann::json> byName;
    for (const auto& row : rows) byName[row["rowName"]] = row["rowValue"];
    EXPECT_EQ(byName["应发佣金"], card["planSal"]);
    EXPECT_EQ(byName["实发佣金"], card["actualSal"]);
    EXPECT_EQ(byName["发放日期"], card["salaryDate"]);
    // The month under way has no page of figures.
    const std::string digest = service::md5Hex(password, false);
    EXPECT_NE(page("/vek/servlet/commissionDetailV1?encryptpwd=" + digest + "&agentId=" + userId +
                   "&year=" + std::to_string(thisYear()) + "&month=" + std::to_string(thisMonth()))
                  .find("本月无佣金发放记录"),
              std::string::npos);
  }
}

// Each product group of the calculable products says what it brought the
// agent in the latest month paid, after tax: its shares add up to that
// month's paid card to the fen, a group that brought nothing reads "0.00"
// and "暂无", and an agent without figures has nothing in any group.
TYPED_TEST(AgentSimManage, ProductGroupsShareLastMonthsPaidCommission) {
  struct Case {
    std::string userId, password;
    std::vector<std::pair<std::string, std::string>> groups;  // by type code, when fixed
  };
  // agent01's last month is the one before the world was made, the same
  // under every clock: 7949.08 paid.
  const std::vector<Case> cases = {
      {"1024",
       "123456",
       {{"1324.84", "已发放"}, {"3974.55", "已发放"}, {"0.00", "暂无"}, {"2649.69", "已发放"}}},
      {"4300000000123", "654321", {}},
      {"5002", "222222", {{"0.00", "暂无"}, {"0.00", "暂无"}, {"0.00", "暂无"}, {"0.00", "暂无"}}},
  };
  const auto paid = lastMonth();
  auto fen = [](const nlohmann::json& text) {
    return std::llround(std::stod(text.get<std::string>()) * 100);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userId);
    const nlohmann::json answer = ask("5042", {{"pageNo", "1"}}, c.userId, c.password);
    ASSERT_EQ(answer["code"], 200);
    const auto& groups = answer["listProduct"];
    ASSERT_EQ(groups.size(), 4u);
    std::vector<std::pair<std::string, std::string>> shown;
    int64_t sharesFen = 0;
    for (const auto& group : groups) {
      shown.emplace_back(group["afterTaxPay"], group["payState"]);
      sharesFen += fen(group["afterTaxPay"]);
      EXPECT_EQ(group["payState"], fen(group["afterTaxPay"]) > 0 ? "已发放" : "暂无")
          << group.dump();
    }
    if (!c.groups.empty()) EXPECT_EQ(shown, c.groups);
    // The month's card (none for an agent without figures).
    const nlohmann::json cards =
        ask("5090", {{"year", std::to_string(paid.year)}}, c.userId, c.password);
    int64_t cardFen = 0;
    for (const auto& card : cards["commissionList"])
      if (card["moth"] == std::to_string(paid.month)) cardFen = fen(card["actualSal"]);
    EXPECT_EQ(sharesFen, cardFen);
    if (c.userId != "5002") EXPECT_GT(cardFen, 0);
  }
}

TYPED_TEST(AgentSimManage, DetailPageNeedsTheDigestOfThatAgentsPassword) {
  const std::string digest = service::md5Hex("123456", false);
  const std::string year = std::to_string(lastMonth().year);
  const std::string month = std::to_string(lastMonth().month);
  const std::string good = page("/vek/servlet/commissionDetailV1?encryptpwd=" + digest +
                                "&agentId=1024&year=" + year + "&month=" + month);
  EXPECT_NE(good.find("8650.50"), std::string::npos) << good;
  const auto before = managetest::monthBefore(lastMonth());
  EXPECT_NE(good.find("year=" + std::to_string(before.year) +
                      "&month=" + std::to_string(before.month) + "\""),
            std::string::npos)
      << "links to the month before";
  for (const std::string& bad :
       {"encryptpwd=" + service::md5Hex("123456", true) + "&agentId=1024",
        "encryptpwd=" + digest + "&agentId=3001", std::string("agentId=1024")})
    EXPECT_NE(page("/vek/servlet/commissionDetailV1?" + bad + "&year=" + year + "&month=" + month)
                  .find("验证失败"),
              std::string::npos)
        << bad;

  // A password change moves the key along.
  ASSERT_EQ(ask("5030", {{"oldPassWord", "123456"}, {"newPassWord", "abc123"}})["code"], 200);
  EXPECT_NE(page("/vek/servlet/commissionDetailV1?encryptpwd=" + digest +
                 "&agentId=1024&year=" + year + "&month=" + month)
                .find("验证失败"),
            std::string::npos);
  EXPECT_NE(page("/vek/servlet/commissionDetailV1?encryptpwd=" + service::md5Hex("abc123", false) +
                 "&agentId=1024&year=" + year + "&month=" + month)
                .find("8650.50"),
            std::string::npos);
  // The suite's later cases sign in with the first password.
  ASSERT_EQ(
      ask("5030", {{"oldPassWord", "abc123"}, {"newPassWord", "123456"}}, "1024", "abc123")["code"],
      200);
}

// The header's team premium ("5091") is what the rows of the agent's own
// team ("5016", every page) add to, for the head of the tree and for the
// leader of one of its sub-teams.
TYPED_TEST(AgentSimManage, TheHeadersTeamPremiumIsWhatTheTeamRowsAddTo) {
  for (const auto& [userId, password] : std::vector<std::pair<std::string, std::string>>{
           {"1024", "123456"}, {"4300000000123", "654321"}}) {
    SCOPED_TRACE(userId);
    int64_t tenths = 0;
    size_t rows = 0;
    for (int page = 1; page <= 10; ++page) {
      const nlohmann::json answer =
          ask("5016", {{"pageNo", std::to_string(page)}}, userId, password);
      ASSERT_EQ(answer["code"], 200) << answer.dump();
      if (answer["abl"].empty()) break;
      for (const auto& row : answer["abl"]) {
        tenths += std::llround(row["monthPrem"].get<double>() * 10);
        ++rows;
      }
    }
    ASSERT_GT(rows, 0u);
    const nlohmann::json header = ask("5091", nlohmann::json::object(), userId, password);
    ASSERT_EQ(header["code"], 200) << header.dump();
    EXPECT_EQ(std::llround(header["teamTotalPrem"].get<double>() * 10), tenths);
  }
}

TYPED_TEST(AgentSimManage, TheTeamTreeLevelByLevel) {
  const nlohmann::json page1 =
      ask("5016", {{"pageNo", "1"}, {"month", nullptr}, {"agentName", nullptr}});
  ASSERT_EQ(page1["code"], 200);
  EXPECT_EQ(page1["totalCount"], 23);
  ASSERT_EQ(page1["abl"].size(), 10u);
  EXPECT_EQ(page1["abl"][0]["agentName"], "浦东营销一部");
  EXPECT_EQ(page1["abl"][0]["leaf"], false);
  EXPECT_EQ(page1["abl"][0]["agentId"], 4300000000123);
  EXPECT_EQ(page1["abl"][2]["leaf"], true);
  EXPECT_EQ(ask("5016", {{"pageNo", "3"}})["abl"].size(), 3u);
  EXPECT_TRUE(ask("5016", {{"pageNo", "4"}})["abl"].empty());
  for (const auto& row : page1["abl"]) {
    if (!row["leaf"].get<bool>()) continue;
    const double prem = row["monthPrem"].get<double>();
    EXPECT_GE(prem, 3000);
    EXPECT_LE(prem, 60000);
  }

  // 浦东营销一部 holds a further sub-team; 浦西营销二部 members only.
  const auto pudong =
      ask("5063", {{"pageNo", "1"}, {"agentId", "4300000000123"}, {"teamTag", "101"}});
  ASSERT_EQ(pudong["code"], 200);
  EXPECT_EQ(pudong["abl"][0]["agentName"], "陆家嘴营业组");
  const nlohmann::json lujiazui = ask("5063", {{"pageNo", "1"},
                                               {"agentId", pudong["abl"][0]["agentId"].dump()},
                                               {"teamTag", pudong["abl"][0]["teamTag"].dump()}});
  EXPECT_EQ(lujiazui["totalCount"], 4);
  const nlohmann::json puxi =
      ask("5063", {{"pageNo", "1"}, {"agentId", "3001"}, {"teamTag", "102"}});
  for (const auto& row : puxi["abl"]) EXPECT_EQ(row["leaf"], true);
  // A team's month premium is the sum of what its level lists, a sub-team
  // counted by its own.
  const auto tenths = [](const nlohmann::json& rows) {
    long long sum = 0;
    for (const auto& row : rows) sum += std::llround(row["monthPrem"].get<double>() * 10);
    return sum;
  };
  EXPECT_EQ(std::llround(page1["abl"][1]["monthPrem"].get<double>() * 10), tenths(puxi["abl"]));
  EXPECT_EQ(std::llround(pudong["abl"][0]["monthPrem"].get<double>() * 10),
            tenths(lujiazui["abl"]));
  EXPECT_EQ(std::llround(page1["abl"][0]["monthPrem"].get<double>() * 10), tenths(pudong["abl"]));

  // Another agent's tree, a wrong tag, and agent04 without a team.
  EXPECT_EQ(ask("5063", {{"pageNo", "1"}, {"agentId", "3001"}, {"teamTag", "101"}})["message"],
            "无权查看该团队");
  EXPECT_EQ(ask("5063", {{"pageNo", "1"}, {"agentId", "3001"}, {"teamTag", "102"}}, "4300000000123",
                "654321")["code"],
            201);
  const nlohmann::json none = ask("5016", {{"pageNo", "1"}}, "5002", "222222");
  EXPECT_EQ(none["totalCount"], 0);
  EXPECT_TRUE(none["abl"].empty());
}

TYPED_TEST(AgentSimManage, AMembersPerformance) {
  const nlohmann::json answer = ask("5015", {{"auserId", "20301"}});
  ASSERT_EQ(answer["code"], 200);
  for (const char* key :
       {"monthPremOffline", "monthFYCOffline", "monthPremOnline", "monthFYCOnline", "headPicId"})
    EXPECT_TRUE(answer[key].is_number()) << key;
  EXPECT_EQ(answer["abl"].size(), 12u);
  EXPECT_EQ(ask("5015", {{"auserId", "20301"}}, "4300000000123", "654321")["code"], 201);
  EXPECT_EQ(ask("5015", {{"auserId", "1024"}})["code"], 201);
}

TYPED_TEST(AgentSimManage, AMonthsSummaryRowsOnlyForTheCallersOwnId) {
  const std::string month = lastMonth().text();
  const nlohmann::json answer = ask("5051", {{"month", month}, {"agentId", "1024"}});
  ASSERT_EQ(answer["code"], 200);
  EXPECT_EQ(answer["agentVO"]["agentRealName"], "张三丰");
  ASSERT_EQ(answer["rowGroup"].size(), 1u);
  const auto& rows = answer["rowGroup"][0]["rows"];
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]["rowName"], "应发佣金");
  EXPECT_EQ(rows[0]["rowValue"], "8650.50");
  EXPECT_TRUE(ask("5051", {{"month", "1999-01"}, {"agentId", "1024"}})["rowGroup"].empty());
  EXPECT_TRUE(ask("5051", {{"month", "-05"}, {"agentId", "1024"}})["rowGroup"].empty());
  EXPECT_EQ(ask("5051", {{"month", month}, {"agentId", "3001"}})["code"], 201);

  // The older page, keyed the same way.
  const std::string digest = service::md5Hex("123456", false);
  EXPECT_NE(
      page("/vek/servlet/commissionDetail?agentId=1024&month=" + month + "&encryptpwd=" + digest)
          .find("8650.50"),
      std::string::npos);
  EXPECT_NE(
      page("/vek/servlet/commissionDetail?agentId=3001&month=" + month + "&encryptpwd=" + digest)
          .find("验证失败"),
      std::string::npos);
}

TYPED_TEST(AgentSimManage, ThirteenVideosInPagesOfTen) {
  const nlohmann::json first = ask("5048", {{"pageNo", "1"}});
  ASSERT_EQ(first["code"], 200);
  EXPECT_EQ(first["totalCount"], 13);
  ASSERT_EQ(first["videoList"].size(), 10u);
  EXPECT_EQ(first["videoList"][0]["videoTitle"], "新人培训：寿险基础知识");
  const std::string url = first["videoList"][0]["videoUrl"];
  EXPECT_EQ(url.rfind(ManageSim::sim()->baseUrl() + "/vek/servlet/videoPage?id=", 0), 0u) << url;
  EXPECT_NE(page(url.substr(ManageSim::sim()->baseUrl().size())).find("下一节"), std::string::npos);
  const nlohmann::json second = ask("5048", {{"pageNo", "2"}});
  ASSERT_EQ(second["videoList"].size(), 3u);
  for (const auto& video : second["videoList"])
    EXPECT_EQ(video["videoUrl"].get<std::string>().rfind(
                  ManageSim::sim()->baseUrl() + "/vek/servlet/videoPage?id=", 0),
              0u)
        << "every demo video is a page of the server: " << video.dump();
}

}  // namespace
}  // namespace simtest
