// The pre-collected applications as the agent's payment list ("5098") shows
// them: newest first, each with the words for its state, its premium in
// yuan and the code it was sent under; another agent's are not among them.
// And the demo agents' policies with payment rows, in their two tabs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "first_premium_payments.h"
#include "payment_data.h"
#include "precollect_sales.h"
#include "sim_clock.h"
#include "sim_constants.h"
#include "support/test_env.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace payment_list_test {

// The pre-collection list ("5098") as the server answers it.
nlohmann::json preCollectionList(SimDatabase& db, int64_t agentId) {
  auto list = nlohmann::json::array();
  const auto sales = salesOf(db, agentId);
  EXPECT_TRUE(sales) << "the sales of " << agentId << " were not read";
  for (const auto& sale : sales.value_or(std::vector<Sale>{})) list.push_back(precollectRow(sale));
  return list;
}

TEST(PaymentList, EachApplicationShowsItsStateInWordsNewestFirst) {
  auto db = SimDatabase::open(testenv::freshDir("payment_list") / "sim.db");
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->execute("DELETE FROM payment_applications"));
  ASSERT_TRUE(db->execute("DELETE FROM precollect_applications"));
  struct Row {
    int64_t policy;
    int64_t agent;
    const char* name;
    int64_t premFen;
    const char* state;
  };
  const Row rows[] = {
      {990101, 7, "王芳", 123456, "pending"}, {990102, 7, "陈静", 5000, "paid"},
      {990103, 7, "李伟", 99, "failed"},      {990104, 7, "刘洋", 100000000, "batch"},
      {990105, 8, "张敏", 100, "paid"},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(db->execute(
        "INSERT INTO payment_applications (policy_id, agent_id, real_name, certi_code, mobile,"
        " prem, state, code, code_time, send_code, time) VALUES (?,?,?,'',?,?,'pending','',0,?,?)",
        {r.policy, r.agent, std::string(r.name), std::string("13800000000"), r.premFen,
         "YS" + std::to_string(r.policy), std::string("2026-12-01 09:30")}));
    setPaymentState(*db, r.policy, r.state);
  }
  // Paid today: still prepaid, not yet under underwriting.
  ASSERT_TRUE(db->execute("UPDATE payment_applications SET paid_time = ? WHERE state = 'paid'",
                          {simTime()}));
  const auto list = preCollectionList(*db, 7);
  ASSERT_EQ(list.size(), 4u) << list.dump();
  const struct {
    const char* name;
    const char* desc;
    const char* prem;
    const char* sendCode;
  } expected[] = {
      {"刘洋", "已转批次", "1000000.00", "YS990104"},
      {"李伟", "转账失败", "0.99", "YS990103"},
      {"陈静", "已预交", "50.00", "YS990102"},
      {"王芳", "待缴费", "1234.56", "YS990101"},
  };
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(list[i].dump());
    EXPECT_EQ(list[i]["realName"], expected[i].name);
    EXPECT_EQ(list[i]["stateDesc"], expected[i].desc);
    EXPECT_EQ(list[i]["prem"], expected[i].prem);
    EXPECT_EQ(list[i]["sendCode"], expected[i].sendCode);
    EXPECT_EQ(list[i]["time"], "2026-12-01 09:30");
  }
  EXPECT_TRUE(preCollectionList(*db, 9).empty());
}

// The agent's policies, read as they must be.
std::vector<PaymentPolicy> policiesOf(SimDatabase& db, int64_t agent, bool own) {
  auto policies = paymentPoliciesOf(db, agent, own);
  EXPECT_TRUE(policies) << "the policies of " << agent << " were not read";
  return policies.value_or(std::vector<PaymentPolicy>{});
}

// Each demo agent has policies of its own (written by it) and the first
// also associated ones (written by another agent and served by it), each
// opened by the agent who lists it; the first agent's show every state a
// premium can be in and both ways of paying it; names are people's and
// banks' names, each history runs from the first period, a year apart,
// and a policy tells what its payment detail shows and nothing else.
TEST(PaymentList, TheDemoAgentsHaveOwnAndAssociatedPolicies) {
  auto db = SimDatabase::open(testenv::freshDir("payment_policies") / "sim.db");
  ASSERT_TRUE(db);
  for (int64_t agent : {kAgent01, kAgent02}) {
    SCOPED_TRACE(agent);
    const auto own = policiesOf(*db, agent, true);
    EXPECT_FALSE(own.empty());
    for (const auto& p : own) {
      EXPECT_EQ(p.writerId, agent) << p.policyCode;
      EXPECT_TRUE(paymentPolicyFor(*db, agent, p.policyCode)) << p.policyCode;
    }
    for (const auto& p : policiesOf(*db, agent, false)) {
      EXPECT_EQ(p.servingId, agent) << p.policyCode;
      EXPECT_NE(p.writerId, agent) << p.policyCode;
      EXPECT_TRUE(paymentPolicyFor(*db, agent, p.policyCode)) << p.policyCode;
    }
  }
  EXPECT_FALSE(policiesOf(*db, kAgent01, false).empty())
      << "the first demo agent serves no policy another agent wrote";
  // Among them, a premium to pay, one in its days of grace and one paid,
  // paid by cash and by bank transfer.
  std::set<std::string> states, modes;
  for (bool own : {true, false})
    for (const auto& p : policiesOf(*db, kAgent01, own)) {
      states.insert(p.members.value("payState", ""));
      modes.insert(p.members.value("payMode", ""));
    }
  // Every holder and insured is named as a person is (two to four
  // characters), and every bank is a bank.
  for (int64_t agent : {kAgent01, kAgent02})
    for (bool own : {true, false})
      for (const auto& p : policiesOf(*db, agent, own)) {
        SCOPED_TRACE(p.members.dump());
        for (const char* person : {"holderName", "insuredName"}) {
          const size_t bytes = p.members.value(person, "").size();  // three a character
          EXPECT_TRUE(bytes >= 6 && bytes <= 12) << person;
        }
        const std::string bank = p.members.value("bankName", "");
        if (!bank.empty()) EXPECT_TRUE(bank.ends_with("银行")) << bank;
        // What its payment detail ("5064") tells, and nothing else.
        static const std::set<std::string> told = {
            "policyCode", "holderName",  "insuredName", "productName", "prem", "payMode",
            "bankName",   "bankAccount", "payDueDate",  "payState",    "list"};
        for (const auto& [name, value] : p.members.items())
          EXPECT_TRUE(told.count(name)) << name << " told";
        // Its detail's groups ("5049"/"5050"): the beneficiaries' only where
        // its source names them.
        std::vector<std::string> titles;
        for (const auto& group : rowGroupsOf(p)) titles.push_back(group.value("groupTitle", ""));
        std::vector<std::string> expected = {"保单信息", "险种信息", "投保人信息"};
        if (p.sourceId == "10001") expected.push_back("受益人信息");
        EXPECT_EQ(titles, expected);
        // Its payments from the first period on, a year apart.
        const auto history = p.members.value("list", nlohmann::json::array());
        EXPECT_GE(history.size(), 3u);
        for (size_t i = 0; i < history.size(); ++i) {
          EXPECT_EQ(history[i].value("payPeriod", ""), "第" + std::to_string(i + 1) + "期");
          if (i > 0)
            EXPECT_EQ(std::stoi(history[i].value("payDueDate", "0000").substr(0, 4)),
                      std::stoi(history[i - 1].value("payDueDate", "0000").substr(0, 4)) + 1);
        }
      }
  EXPECT_EQ(states, (std::set<std::string>{"待缴费", "宽限期", "已缴费"}));
  EXPECT_EQ(modes, (std::set<std::string>{"现金", "银行转账"}));
}

// A policy a customer list names falls due on its coming anniversary while
// it runs; one that has ended (today too), or names no start, has no due
// date.
TEST(PaymentList, AListedPolicyFallsDueOnlyWhileItRuns) {
  ASSERT_TRUE(setSimClock(1804708800));  // 2027-03-10 12:00 UTC
  const int64_t day = 86400000;
  const int64_t started = 1804708800000 - 400 * day;  // 2026-02-03
  const struct {
    int64_t start;
    int64_t end;
    const char* due;
  } cases[] = {
      {started, 0, "2028-02-03"},
      {started, 1804708800000 + 30 * day, "2028-02-03"},
      {started, 1804708800000 - 30 * day, ""},
      {started, 1804708800000, ""},
      {1804708800000 - 365 * day, 0, "2027-03-10"},  // its anniversary today
      {0, 0, ""},
  };
  for (const auto& c : cases) {
    const auto policy =
        listedPolicy({{"policyCode", "P1"}, {"validateDate", c.start}, {"endDate", c.end}}, "王芳");
    EXPECT_EQ(policy.members.value("payDueDate", "?"), c.due) << c.start << " to " << c.end;
  }
}

// The demo bank's accounts hold what their cards say, in fen: the holder's
// passbook's 50 yuan pays 40 (10 yuan stay in it) but not 40.01, which
// takes nothing from it, and after the 40 not a fen more.
TEST(PaymentList, TheDemoAccountsPayWhatTheyHold) {
  auto db = SimDatabase::open(testenv::freshDir("payment_balances") / "sim.db");
  ASSERT_TRUE(db);
  EXPECT_EQ(transfer(*db, 1, "12-3456789012345", "1003", 4001), "账户余额不足,转账失败");
  EXPECT_EQ(transfer(*db, 1, "12-3456789012345", "1003", 4000), "");
  EXPECT_EQ(transfer(*db, 1, "12-3456789012345", "1003", 1), "账户余额不足,转账失败");
  EXPECT_EQ(transfer(*db, 2, "6222020200112233445", "1002", 5000000), "");
}

}  // namespace payment_list_test
}  // namespace agentsim
