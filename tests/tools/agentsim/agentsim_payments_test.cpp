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
constexpr const char* kWang = "110105198503152321";  // agent01's applicant, two accounts
constexpr const char* kWangAccount = "6222020200112233445";
constexpr const char* kWangPassbook = "12-3456789012345";
constexpr const char* kWangMobile = "13812345678";  // on file
constexpr const char* kLi = "110101199003077571";   // a holder nobody knows

// An application for the holder, the code asked for with the account.
json application(const std::string& name, const std::string& certiCode, const std::string& mobile,
                 const std::string& account, const std::string& prem = "1000") {
  return {{"holder", {{"realName", name}, {"certiCode", certiCode}, {"mobile", mobile}}},
          {"insured", {{"realName", name}, {"certiCode", certiCode}, {"relation", "5"}}},
          {"products", json::array({{{"productId", "11148"},
                                     {"periodPrem", prem},
                                     {"initialAddPrem", "0"},
                                     {"amount", "1000"}}})},
          {"policy",
           {{"bankCode", "2001"},
            {"bankArea", "440100"},
            {"accountType", "1"},
            {"bankAccount", account}}}};
}

json precollected(const std::string& certiCode) {
  return application("陈静", certiCode, "13912345678", kChenAccount);
}

class AgentSimPayments : public SimSuite {
 protected:
  // A pending application of agent01 for 陈静: its policy id and sent code.
  std::pair<std::string, std::string> pending() {
    const json sent = call("5085", precollected(kChen));
    EXPECT_EQ(sent["code"], 200) << sent.dump();
    return {sent.value("policyId", ""), latestCode(sent.value("policyId", ""))};
  }
  // The latest code sent for the policy, and where it went.
  static json latestSms(const std::string& policyId) {
    json latest;
    const json outbox = sim_->sentCodes();
    if (outbox.is_array())
      for (const auto& sms : outbox)
        if (sms.value("policyId", "") == policyId) latest = sms;
    return latest;
  }
  static std::string latestCode(const std::string& policyId) {
    return latestSms(policyId).value("code", "");
  }
  static json pay(const std::string& policyId, const std::string& code,
                  const std::string& account = kChenAccount, DemoCaller who = kAgent01) {
    return call("5086",
                {{"policyId", policyId},
                 {"verifyCode", code},
                 {"bankCode", "2001"},
                 {"bankArea", "440100"},
                 {"accountType", "1"},
                 {"bankAccount", account},
                 {"mobile", "13912345678"},
                 {"prem", "1000"}},
                who);
  }
  static std::string otherThan(const std::string& code) {
    return code == "000000" ? "111111" : "000000";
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
  const std::string wrong = otherThan(code);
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
  EXPECT_EQ(again, policyId) << "the same application, a new code";
  const std::string wrongAgain = otherThan(fresh);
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

// agent02 names agent01's applicant 王芳 as the holder with his own mobile:
// the code goes to her mobile on file, he reads none of her accounts and
// pays from none of them.
TEST_F(AgentSimPayments, AnotherAgentNamingAKnownHolderNeitherReadsNorDebitsHerAccounts) {
  const std::string own = "13700000001";
  // Without an account, as the phone asks with an empty list, and with her
  // card's number typed on the form (by another agent, so that each sees
  // only what he did).
  const std::pair<DemoCaller, const char*> roads[] = {{kAgent02, ""}, {kAgent04, kWangAccount}};
  for (const auto& [who, entered] : roads) {
    SCOPED_TRACE(who.userName);
    ASSERT_TRUE(sim_->setCodeIgnored(true));
    const json sent = call("5085", application("王芳", kWang, own, entered), who);
    ASSERT_TRUE(sim_->setCodeIgnored(false));
    ASSERT_EQ(sent["code"], 200) << sent.dump();
    EXPECT_EQ(sent["isIgnore"], "N") << "the answer carries no code to him";
    EXPECT_EQ(sent["ignoreCode"], "");
    const std::string policyId = sent["policyId"];
    EXPECT_EQ(latestSms(policyId).value("mobile", ""), kWangMobile);

    const json accounts = call("5081", {{"certiCode", kWang}, {"realName", "王芳"}}, who);
    ASSERT_EQ(accounts["code"], 200);
    // At most the account he typed himself, and never her passbook.
    EXPECT_EQ(accounts["bankItem"].size(), std::string(entered).empty() ? 0u : 1u);
    EXPECT_EQ(accounts.dump().find(kWangPassbook), std::string::npos);

    for (const char* account : {kWangAccount, kWangPassbook}) {
      const json paid = pay(policyId, otherThan(latestCode(policyId)), account, who);
      EXPECT_EQ(paid["message"], "验证码错误") << account;
    }
  }
  for (const auto& sms : sim_->sentCodes()) EXPECT_NE(sms.value("mobile", ""), own);
}

// A holder nobody knows gets the code at the mobile the application names;
// the payment may come from an account new to the bank, never from an
// account of another holder.
TEST_F(AgentSimPayments, AnUnknownHolderPaysFromANewAccountNeverFromAnotherHolders) {
  const std::string mobile = "13700000002";
  const json first = call("5085", application("李伟", kLi, mobile, kWangAccount), kAgent02);
  ASSERT_EQ(first["code"], 200) << first.dump();
  const std::string policyId = first["policyId"];
  EXPECT_EQ(latestSms(policyId).value("mobile", ""), mobile);
  EXPECT_EQ(pay(policyId, latestCode(policyId), kWangAccount, kAgent02)["message"],
            "该账户不是投保人的账户,请重新选择");

  // Asked again with an account of his own: the same application.
  const std::string opened = "6222000000000000009";
  const json again = call("5085", application("李伟", kLi, mobile, opened), kAgent02);
  ASSERT_EQ(again["code"], 200);
  EXPECT_EQ(again["policyId"], policyId);
  EXPECT_EQ(pay(policyId, latestCode(policyId), opened, kAgent02)["code"], 200);

  // The account opened is 李伟's now: another holder's application cannot use it.
  const std::string other = "110101199003077598";
  const json third = call("5085", application("赵强", other, mobile, opened), kAgent02);
  ASSERT_EQ(third["code"], 200) << third.dump();
  const std::string thirdId = third["policyId"];
  EXPECT_NE(thirdId, policyId);
  EXPECT_EQ(pay(thirdId, latestCode(thirdId), opened, kAgent02)["message"],
            "该账户不是投保人的账户,请重新选择");
}

// Asking for a code again keeps one card in the pre-collected list; the
// earlier code is void.
TEST_F(AgentSimPayments, ACodeAskedForAgainKeepsOneApplication) {
  const auto listed = [] { return call("5098", json::object())["policyList"].size(); };
  const size_t before = listed();
  const json app = application("陈静", kChen, "13912345678", kChenAccount, "1234");
  const json first = call("5085", app);
  const std::string firstCode = latestCode(first.value("policyId", ""));
  const json second = call("5085", app);
  ASSERT_EQ(second["code"], 200);
  EXPECT_EQ(second["policyId"], first["policyId"]);
  EXPECT_EQ(listed(), before + 1);
  const std::string policyId = second["policyId"];
  const std::string code = latestCode(policyId);
  if (code != firstCode) {
    EXPECT_EQ(pay(policyId, firstCode)["message"], "验证码错误");
  }
  // Paid, the application is done: the next request is a new application.
  const json paid = call("5086", {{"policyId", policyId},
                                  {"verifyCode", code},
                                  {"bankCode", "2001"},
                                  {"bankAccount", kChenAccount},
                                  {"prem", "1234"}});
  ASSERT_EQ(paid["code"], 200) << paid.dump();
  EXPECT_NE(call("5085", app)["policyId"], policyId);
  EXPECT_EQ(listed(), before + 2);
}

// A holder who types the code that reached her mobile on file confirms the
// agent: from then on the agent sees and may debit her accounts.
TEST_F(AgentSimPayments, AHolderWhoTypesHerCodeConfirmsTheAgent) {
  const json before = call("5081", {{"certiCode", kChen}, {"realName", "陈静"}}, kAgent03);
  EXPECT_EQ(before["bankItem"], json::array());
  const json sent = call("5085", application("陈静", kChen, "13700000003", ""), kAgent03);
  ASSERT_EQ(sent["code"], 200);
  const std::string policyId = sent["policyId"];
  const json sms = latestSms(policyId);
  EXPECT_EQ(sms.value("mobile", ""), "13912345678");
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 50000));
  EXPECT_EQ(pay(policyId, sms.value("code", ""), kChenAccount, kAgent03)["code"], 200);
  const json after = call("5081", {{"certiCode", kChen}, {"realName", "某人"}}, kAgent03);
  ASSERT_EQ(after["bankItem"].size(), 1u);
  EXPECT_EQ(after["bankItem"][0]["bankAccount"], kChenAccount);
  EXPECT_EQ(after["accountName"], "陈静");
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
      // Another agent with his own password: not his document.
      {"&userId=4300000000123&userToken=654321", 403},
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
