// agentsim's first-premium payment and case documents against a caller who
// is not entitled: another agent's applicant, guessed SMS codes, an account
// the holder does not hold, a document asked for without credentials.
#include <gtest/gtest.h>
#include <httplib.h>

#include "sim_suite.h"

namespace simtest {
namespace {

using nlohmann::json;

constexpr const char* kChen = "440106199201071865";  // agent01's applicant, one account
constexpr const char* kChenAccount = "6217995800012345678";
constexpr const char* kWangAccount = "6222020200112233445";  // 王芳's, another holder

json precollected(const std::string& certiCode) {
  return {{"holder", {{"realName", "陈静"}, {"certiCode", certiCode}, {"mobile", "13912345678"}}},
          {"insured", {{"realName", "陈静"}, {"certiCode", certiCode}, {"relation", "5"}}},
          {"products", json::array({{{"productId", "11148"},
                                     {"periodPrem", "1000"},
                                     {"initialAddPrem", "0"},
                                     {"amount", "1000"}}})},
          {"policy",
           {{"bankCode", "2001"},
            {"bankArea", "440100"},
            {"accountType", "1"},
            {"bankAccount", kChenAccount}}}};
}

class AgentSimPayments : public SimSuite {
 protected:
  // A pending application of agent01 for 陈静: its policy id and sent code.
  std::pair<std::string, std::string> pending() {
    const json sent = call("5085", precollected(kChen));
    EXPECT_EQ(sent["code"], 200) << sent.dump();
    const json outbox = sim_->sentCodes();
    if (!outbox.is_array() || outbox.empty()) return {};
    return {sent.value("policyId", ""), outbox.back().value("code", "")};
  }
  static json pay(const std::string& policyId, const std::string& code,
                  const std::string& account = kChenAccount) {
    return call("5086", {{"policyId", policyId},
                         {"verifyCode", code},
                         {"bankCode", "2001"},
                         {"bankArea", "440100"},
                         {"accountType", "1"},
                         {"bankAccount", account},
                         {"mobile", "13912345678"},
                         {"prem", "1000"}});
  }
};

TEST_F(AgentSimPayments, AccountsAreToldOnlyForTheAgentsOwnApplicants) {
  const json own = call("5081", {{"certiCode", kChen}, {"realName", "陈静"}});
  ASSERT_EQ(own["code"], 200);
  ASSERT_EQ(own["bankItem"].size(), 1u);
  EXPECT_EQ(own["bankItem"][0]["bankAccount"], kChenAccount);

  // agent02 asks for agent01's applicants: a holder the bank does not know.
  for (const char* certiCode : {kChen, "110105198503152321"}) {
    SCOPED_TRACE(certiCode);
    const json other = call("5081", {{"certiCode", certiCode}, {"realName", "某人"}}, kAgent02);
    ASSERT_EQ(other["code"], 200);
    EXPECT_EQ(other["bankItem"], json::array());
    EXPECT_EQ(other["accountName"], "某人");
    EXPECT_EQ(other.dump().find("6217995800"), std::string::npos);
  }
}

TEST_F(AgentSimPayments, ACodeIsVoidAfterFiveWrongTries) {
  const auto [policyId, code] = pending();
  ASSERT_FALSE(policyId.empty());
  ASSERT_EQ(code.size(), 6u);
  const std::string wrong = code == "000000" ? "111111" : "000000";
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pay(policyId, wrong)["message"], "验证码错误");
  }
  const json sixth = pay(policyId, code);
  EXPECT_EQ(sixth["code"], 201);
  EXPECT_EQ(sixth["returnCode"], "202");
  EXPECT_EQ(sixth["message"], "验证码已失效");

  // A fresh code pays after a few wrong tries.
  const auto [again, fresh] = pending();
  const std::string wrongAgain = fresh == "000000" ? "111111" : "000000";
  for (int i = 0; i < 4; ++i) pay(again, wrongAgain);
  EXPECT_EQ(pay(again, fresh)["code"], 200);
}

TEST_F(AgentSimPayments, ACodeAgesOnTheServersClock) {
  const auto [policyId, code] = pending();
  ASSERT_TRUE(sim_->advanceClock(301));
  EXPECT_EQ(pay(policyId, code)["message"], "验证码已失效");
}

TEST_F(AgentSimPayments, OnlyAnAccountTheHolderHoldsPays) {
  const auto [policyId, code] = pending();
  for (const char* account : {kWangAccount, "6222000000000000001"}) {
    SCOPED_TRACE(account);
    const json refused = pay(policyId, code, account);
    EXPECT_EQ(refused["code"], 201);
    EXPECT_EQ(refused["returnCode"], "202");
    EXPECT_EQ(refused["message"], "该账户不是投保人的账户,请重新选择");
  }
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 50000));
  EXPECT_EQ(pay(policyId, code)["code"], 200);
}

TEST_F(AgentSimPayments, TheCaseDocumentNeedsTheAgentsCredentials) {
  httplib::Client client(sim_->baseUrl());
  const std::string path =
      "/vek/servlet/getAttachment?attachmentId=2001&attachmentType=02&onloadType=1";
  struct Case {
    const char* credentials;
    int status;
  };
  const Case cases[] = {
      {"", 403},
      {"&userId=1024&userToken=XVQ", 403},
      {"&userId=1024&userToken=654321", 403},
      {"&userId=1024&userToken=123456", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credentials);
    auto res = client.Get(path + c.credentials);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(res->body.substr(0, 5), "%PDF-");
    }
  }
}

}  // namespace
}  // namespace simtest
