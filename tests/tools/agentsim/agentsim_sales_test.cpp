// A pre-collected sale through every inquiry that shows it: the
// pre-collection list ("5098"), the application management's tabs
// ("5082") and detail ("5083"), and the underwriting progress ("5058",
// "5059") name the same application, under one number, in one state, from
// the code asked for through the payment and on as the server's clock
// moves.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sim_suite.h"

namespace simtest {
namespace {

using nlohmann::json;

// The holder's number goes into the application and is compared with what "5083" shows; the
// account below is given again at payment.
constexpr const char* kSaleHolder = "440106199201071865";
constexpr const char* kSaleAccount = "6217995800012345678";
constexpr const char* kSaleInsured = "110101199003071233";  // 杨帆's, a sound number

// Only the premium varies. The "charge" of "2_10" is what the detail later has to show as "10年交".
json saleApplication(const std::string& premium) {
  return {{"holder", {{"realName", "陈静"}, {"certiCode", kSaleHolder}, {"mobile", "13912345678"}}},
          {"insured", {{"realName", "杨帆"}, {"certiCode", kSaleInsured}, {"relation", "2"}}},
          {"products", json::array({{{"productId", "11148"},
                                     {"periodPrem", premium},
                                     {"initialAddPrem", "0"},
                                     {"amount", "1000"},
                                     {"charge", "2_10"}}})},
          {"policy", {{"bankCode", "2001"}, {"bankAccount", kSaleAccount}}}};
}

// What each inquiry says of one application number.
struct Seen {
  // The json members stay null until seen() finds a row, which is how a missing application is
  // told from one with wrong values.
  json listed;    // its "5098" row (null when missing)
  int tab = 0;    // the "5082" tab it is under (0: none)
  json managed;   // its "5082" row
  json detail;    // "5083" rowGroup
  json progress;  // its "5058" row (own business)
  json looked;    // the "5059" answer
};

class AgentSimSales : public SimSuite {
 protected:
  // Signs in again after the jump and drops the other cached sessions, so no session from before
  // it is used later. A failed ASSERT leaves only this helper, not the test that called it.
  static void nextDays(double days) {
    ASSERT_TRUE(sim_->advanceClock(days * 86400));
    session_ = signedInSession(kAgent01);
    otherSessions_.clear();
  }
  // Runs through all the codes without stopping, so the last one listed for the policy wins; with
  // none it gives an empty text.
  static std::string latestCode(const std::string& policyId) {
    std::string code;
    for (const auto& sms : sim_->sentCodes())
      if (sms.value("policyId", "") == policyId) code = sms.value("code", "");
    return code;
  }
  // Gathers one application from all five inquiries by its number. It judges only that the number
  // is under no more than one tab; the callers compare the rest.
  static Seen seen(const std::string& sendCode) {
    Seen s;
    const json listed = call("5098", json::object())["policyList"];
    for (const auto& row : listed)
      if (row["sendCode"] == sendCode) s.listed = row;
    // A "5082" row is tied to the number through its "5083" detail, which costs one call for each
    // row. The search goes on after a match, since stopping would hide a second one.
    for (int tab = 1; tab <= 5; ++tab) {
      const json rows = call("5082", {{"typeId", std::to_string(tab)}})["insuranceList"];
      for (const auto& row : rows) {
        const json detail = call("5083", {{"policyId", row["policyId"]}});
        for (const auto& group : detail["rowGroup"])
          for (const auto& r : group["rows"])
            if (r["rowName"] == "投保单号" && r["rowValue"] == sendCode) {
              // A second match fails here, even within one tab, and then replaces the first: found
              // under 3 and again under 4, the check fails and tab ends as 4.
              EXPECT_EQ(s.tab, 0) << sendCode << " under two tabs";
              s.tab = tab;
              s.managed = row;
              s.detail = detail["rowGroup"];
            }
      }
    }
    // Pages are read up to the first empty one, 19 at most, so an application beyond the first
    // page is found too.
    for (int page = 1; page < 20; ++page) {
      const json rows = call("5058", {{"userAgentCode", "A0001"},
                                      {"isPersonal", "Y"},
                                      {"pageNo", std::to_string(page)}})["acceptProgressList"];
      for (const auto& row : rows)
        if (row["sendCode"] == sendCode) s.progress = row;
      if (rows.empty()) break;
    }
    s.looked = call("5059", {{"sendCode", sendCode}});
    return s;
  }
  // Takes the first row of that name in any group. Null groups, as when no detail was found, give
  // an empty text.
  static std::string detailValue(const json& groups, const std::string& name) {
    for (const auto& group : groups)
      for (const auto& r : group["rows"])
        if (r["rowName"] == name) return r["rowValue"];
    return "";
  }
};

TEST_F(AgentSimSales, APaidSaleIsOneApplicationInEveryInquiryAndGoesOnWithTheClock) {
  const json sent = call("5085", saleApplication("3000"));
  ASSERT_EQ(sent["code"], 200) << sent.dump();
  const std::string policyId = sent["policyId"];
  // The new sale is taken to be the first row of the list; its number is learned here and used for
  // every later lookup.
  const json listed = call("5098", json::object())["policyList"][0];
  const std::string sendCode = listed["sendCode"];
  // One spelling: "YS", the day it was made, five digits, as the earlier ones.
  EXPECT_TRUE(std::regex_match(sendCode, std::regex(R"(YS\d{8}\d{5})"))) << sendCode;
  // A time starting "2024-05-06" becomes "20240506". The later separator goes first, because
  // erasing position 4 first would shift the one at 7.
  EXPECT_EQ(sendCode.substr(2, 8),
            listed["time"].get<std::string>().substr(0, 10).erase(7, 1).erase(4, 1));

  // Takes a fresh look at each call, so one stage's rows are never compared with another's. A
  // failed ASSERT inside ends this stage's checks only, and the test goes on.
  const auto expectStage = [&](const char* stage, int tab) {
    SCOPED_TRACE(stage);
    const Seen s = seen(sendCode);
    ASSERT_FALSE(s.listed.is_null()) << "missing from 5098";
    EXPECT_EQ(s.listed["stateDesc"], stage);
    EXPECT_EQ(s.listed["realName"], "陈静");
    EXPECT_EQ(s.listed["insuredName"], "杨帆");
    EXPECT_EQ(s.listed["prem"], "3000.00");
    EXPECT_EQ(s.tab, tab) << "5082 tab";
    EXPECT_EQ(s.managed["state"], stage);
    EXPECT_EQ(s.managed["realName"], "陈静");
    EXPECT_EQ(s.managed["premSum"], "3000.00");
    EXPECT_EQ(s.managed["productName"], "稳盈两全保险(万能型)");
    EXPECT_EQ(detailValue(s.detail, "投保状态"), stage);
    EXPECT_EQ(detailValue(s.detail, "证件号码"), kSaleHolder);
    EXPECT_EQ(detailValue(s.detail, "缴费期间"), "10年交");
    ASSERT_FALSE(s.progress.is_null()) << "missing from 5058";
    EXPECT_EQ(s.progress["acceptStatus"], stage);
    EXPECT_EQ(s.progress["holderName"], "陈静");
    EXPECT_EQ(s.progress["insuredName"], "杨帆");
    EXPECT_EQ(s.progress["prem"], "3000.00");
    // This inquiry gives its code as text, where "5085" and "5086" give a number; json does not
    // hold "200" and 200 equal.
    ASSERT_EQ(s.looked["code"], "200") << s.looked.dump();
    EXPECT_EQ(s.looked["acceptStatus"], stage);
    EXPECT_EQ(s.looked["sendCode"], sendCode);
  };
  expectStage("待缴费", 3);

  const json paid = call("5086", {{"policyId", policyId},
                                  {"verifyCode", latestCode(policyId)},
                                  {"bankCode", "2001"},
                                  {"bankAccount", kSaleAccount},
                                  {"prem", "3000"}});
  ASSERT_EQ(paid["code"], 200) << paid.dump();
  expectStage("已预交", 4);
  // 1.2 days after the payment the state has moved on but the tab has not; the 2 days added next
  // make 3.2 in all, by when it is accepted.
  nextDays(1.2);
  expectStage("核保中", 4);
  nextDays(2);
  expectStage("已承保", 5);
  const Seen accepted = seen(sendCode);
  EXPECT_FALSE(accepted.progress["policyCode"].get<std::string>().empty());
  EXPECT_FALSE(accepted.progress["acceptDate"].get<std::string>().empty());
}

// Every pre-collected application the list names is under the tab of its
// state, named alike, and the prepaid tab holds no other pre-collection.
TEST_F(AgentSimSales, ThePrepaidTabAndThePreCollectionListAgree) {
  const json list = call("5098", json::object())["policyList"];
  ASSERT_FALSE(list.empty());
  size_t prepaidListed = 0;
  for (const auto& row : list) {
    SCOPED_TRACE(row.dump());
    const std::string stage = row["stateDesc"];
    // Any state not named here is expected under tab 3, the unpaid "待缴费" among them.
    const int tab = stage == "已承保" ? 5 : stage == "已预交" || stage == "核保中" ? 4 : 3;
    if (tab == 4) ++prepaidListed;
    const Seen s = seen(row["sendCode"]);
    EXPECT_EQ(s.tab, tab);
    EXPECT_EQ(s.managed["realName"], row["realName"]);
    EXPECT_EQ(s.managed["premSum"], row["prem"]);
    EXPECT_EQ(s.progress["acceptStatus"], stage);
  }
  // Without this, a world with no prepaid application would let the final comparison pass as 0
  // equal to 0.
  EXPECT_GT(prepaidListed, 0u) << "the demo world has prepaid pre-collections";
  size_t prepaidManaged = 0;
  const json prepaid = call("5082", {{"typeId", "4"}})["insuranceList"];
  // Rows without a "sendCode" are not counted as pre-collections. As each listed one was already
  // found under its tab, a higher count here means the tab holds one the list does not name.
  for (const auto& row : prepaid) prepaidManaged += row.contains("sendCode") ? 1 : 0;
  EXPECT_EQ(prepaidManaged, prepaidListed);
}

// Every coupon handed out, taken up or not, has the day it runs out.
TEST_F(AgentSimSales, EveryHandOutHasTheDayItRunsOut) {
  // Counts the items checked; the name hides the fixture's seen() in this test.
  size_t seen = 0;
  for (const char* code : {"5028", "5029"})
    for (int page = 1; page < 10; ++page) {
      const json list = call(code, {{"pageNo", std::to_string(page)}, {"type", ""}})["list"];
      for (const auto& item : list) {
        SCOPED_TRACE(std::string(code) + " " + item.dump());
        ++seen;
        // Has to stop the test before the next line, as reading a missing key of a const json
        // object is undefined.
        ASSERT_TRUE(item.contains("endTime"));
        EXPECT_GT(item["endTime"].get<int64_t>(), item["sendTime"].get<int64_t>());
      }
      if (list.empty()) break;
    }
  // Empty lists would skip every check above and still pass, so a least number is asked for; more
  // hand-outs do no harm.
  EXPECT_GE(seen, 22u) << "agent01's hand-outs";
}

}  // namespace
}  // namespace simtest
