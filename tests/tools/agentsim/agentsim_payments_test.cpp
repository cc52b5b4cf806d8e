// agentsim's first-premium payment and case documents against a caller who
// is not entitled: another agent's applicant, guessed SMS codes and account
// numbers, a flood of codes, an account the holder does not hold, a
// document asked for without credentials.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "sim_suite.h"
#include "support/test_env.h"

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
constexpr const char* kTooManyCodes = "验证码发送次数过多,请一小时后再试";
constexpr const char* kTooManyWrongCodes = "验证码错误次数过多,请一小时后再试";

// A sound 18-character identity number of a holder nobody knows (born
// 1990-03-07, the given sequence number).
std::string madeUpIdentity(int sequence) {
  char first[24];
  std::snprintf(first, sizeof first, "11010119900307%03d", sequence % 1000);
  static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (first[i] - '0') * weights[i];
  return std::string(first) + "10X98765432"[sum % 11];
}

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
  // Each case starts in an hour of its own: the codes and wrong tries of
  // the cases before no longer count.
  void SetUp() override {
    SimSuite::SetUp();
    nextHour();
  }
  // Moves the server's clock on by an hour; the sessions, idle as long, are
  // signed in again.
  static void nextHour() {
    ASSERT_TRUE(sim_->advanceClock(3601));
    session_ = signedInSession(kAgent01);
    otherSessions_.clear();
  }
  static size_t codesSentTo(const std::string& mobile) {
    size_t count = 0;
    for (const auto& sms : sim_->sentCodes()) count += sms.value("mobile", "") == mobile ? 1 : 0;
    return count;
  }
  static size_t listed(DemoCaller who) {
    return call("5098", json::object(), who)["policyList"].size();
  }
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

// The test switch that has 5085 carry the code in its answer (for the
// holder's own agent) holds while it is on and not after it is turned off;
// a request that does not say on or off is refused and changes nothing.
TEST_F(AgentSimPayments, TheCodeSwitchCarriesTheCodeOnlyWhileItIsOn) {
  auto carried = [&] {
    const json sent = call("5085", precollected(kChen));
    EXPECT_EQ(sent["code"], 200) << sent.dump();
    const std::string code = latestCode(sent.value("policyId", ""));
    EXPECT_EQ(sent["ignoreCode"], sent["isIgnore"] == "Y" ? code : "") << sent.dump();
    return sent["isIgnore"] == "Y";
  };
  ASSERT_TRUE(sim_->setCodeIgnored(true));
  EXPECT_TRUE(carried());
  ASSERT_TRUE(sim_->setCodeIgnored(false));
  nextHour();
  EXPECT_FALSE(carried());

  httplib::Client control("127.0.0.1", sim_->port());
  for (const char* body : {"", "{}", "[true]", "{\"ignore\":\"Y\"}", "{\"ignore\":1}"}) {
    SCOPED_TRACE(body);
    const auto res = control.Post("/_sim/sms", body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find("\"ok\":false"), std::string::npos) << res->body;
    nextHour();
    EXPECT_FALSE(carried());
  }
}

// A control's state lives only while the controls are on: the code switch
// set in one run is off when agentsim starts again on the same data without
// its controls.
TEST_F(AgentSimPayments, TheCodeSwitchDoesNotOutliveTheControls) {
  const auto dataDir = testenv::freshDir("code-switch-restart");
  auto carried = [&](testenv::AgentSim& sim) {
    auto session = authenticate(sim.mainUrl(), {{"factoryOwner", "apple"}, {"deviceNo", "D-SW"}});
    EXPECT_TRUE(session);
    if (!session) return false;
    EXPECT_EQ(simtest::signIn(sim.mainUrl(), *session, kAgent01.userName, kAgent01.password), 200);
    json body = precollected(kChen);
    body["userId"] = kAgent01.userId;
    body["password"] = kAgent01.password;
    const auto x = exchange(sim.mainUrl(), "5085", body, *session);
    EXPECT_TRUE(x.answer && (*x.answer)["code"] == 200);
    return x.answer && (*x.answer).value("isIgnore", "") == "Y";
  };
  {
    auto controlled = testenv::AgentSim::start({}, dataDir);
    ASSERT_TRUE(controlled);
    ASSERT_TRUE(controlled->setCodeIgnored(true));
    EXPECT_TRUE(carried(*controlled));
  }
  auto plain = testenv::AgentSim::start({}, dataDir, /*keepLog=*/false, /*controls=*/false);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(carried(*plain)) << "the switch went with the controls";
}

// The test bank's control sets an account's balance only when told an
// account and a number: anything else is refused and pays nothing.
TEST_F(AgentSimPayments, TheBankControlTakesOnlyAnAccountAndANumber) {
  const auto [policyId, code] = pending();
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 10));
  httplib::Client control("127.0.0.1", sim_->port());
  const std::string account = std::string("\"bankAccount\":\"") + kChenAccount + "\"";
  for (const std::string& body :
       {std::string(), std::string("{}"), std::string("[100000]"), "{" + account + "}",
        std::string("{\"balance\":100000}"), "{" + account + ",\"balance\":\"100000\"}",
        std::string("{\"bankAccount\":\"\",\"balance\":100000}")}) {
    SCOPED_TRACE(body);
    const auto res = control.Post("/_sim/bank", body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find("\"ok\":false"), std::string::npos) << res->body;
  }
  EXPECT_EQ(pay(policyId, code)["message"], "账户余额不足,转账失败");
}

// A bank takes a transfer up to its single limit ("单笔限额2万元" at the
// postal bank, 20万元 at ICBC: a 趸交 of 10万 can be paid online), to the
// fen. A fen more is said before any code goes out: the application is
// kept as a failed transfer under its policy id, which the batch
// collection then takes ("5094").
TEST_F(AgentSimPayments, ATransferUpToTheBanksSingleLimitGoesThroughAndAFenMoreGetsNoCode) {
  const struct {
    const char* name;
    const char* certiCode;
    const char* mobile;
    const char* account;
    const char* bankCode;
    const char* prem;
    bool withinLimit;
  } cases[] = {
      {"陈静", kChen, "13912345678", kChenAccount, "2001", "20000", true},
      {"陈静", kChen, "13912345678", kChenAccount, "2001", "20000.01", false},
      {"王芳", kWang, kWangMobile, kWangAccount, "1002", "200000", true},
      {"王芳", kWang, kWangMobile, kWangAccount, "1002", "200000.01", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bankCode) + " " + c.prem);
    nextHour();
    json asked = application(c.name, c.certiCode, c.mobile, c.account, c.prem);
    asked["policy"]["bankCode"] = c.bankCode;
    const size_t codesBefore = codesSentTo(c.mobile);
    const json sent = call("5085", asked);
    if (!c.withinLimit) {
      EXPECT_EQ(sent["code"], 201) << sent.dump();
      EXPECT_EQ(sent["returnCode"], "201");
      EXPECT_EQ(sent["message"], "超出银行单笔限额,请更换银行卡或转为批次");
      EXPECT_EQ(codesSentTo(c.mobile), codesBefore) << "no code for a card over its limit";
      const json batch = call("5094", {{"policyId", sent.value("policyId", "")}});
      EXPECT_EQ(batch["code"], 200) << batch.dump();
      continue;
    }
    ASSERT_EQ(sent["code"], 200) << sent.dump();
    const std::string policyId = sent["policyId"];
    ASSERT_TRUE(sim_->setBalance(c.account, 300000));
    const json paid = call("5086", {{"policyId", policyId},
                                    {"verifyCode", latestCode(policyId)},
                                    {"bankCode", c.bankCode},
                                    {"accountType", "1"},
                                    {"bankAccount", c.account},
                                    {"mobile", c.mobile},
                                    {"prem", c.prem}});
    EXPECT_EQ(paid["code"], 200) << paid.dump();
  }
}

TEST_F(AgentSimPayments, AccountsAreToldOnlyToAnAgentTheHolderConfirmed) {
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

// The applicants whose accounts the bank holds are the demo world's own
// people: agent01's applications show each of 王芳 and 陈静 under one ID
// number, the one the bank knows her by, so the accounts asked for with
// what an application shows are hers.
TEST_F(AgentSimPayments, TheApplicantsTheBankKnowsAreShownUnderTheNumbersItKnows) {
  std::map<std::string, std::set<std::string>> shown;  // person -> ID numbers
  for (int tab = 1; tab <= 5; ++tab) {
    const json rows = call("5082", {{"typeId", std::to_string(tab)}})["insuranceList"];
    for (const auto& row : rows) {
      const json groups = call("5083", {{"policyId", row["policyId"]}})["rowGroup"];
      for (const auto& group : groups) {
        std::string name, id;
        for (const auto& r : group["rows"]) {
          if (r["rowName"] == "姓名") name = r["rowValue"];
          if (r["rowName"] == "证件号码") id = r["rowValue"];
        }
        if (!name.empty() && !id.empty()) shown[name].insert(id);
      }
    }
  }
  for (const char* name : {"王芳", "陈静"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(shown[name].size(), 1u);
    const std::string id = *shown[name].begin();
    const json accounts = call("5081", {{"certiCode", id}, {"realName", name}});
    ASSERT_EQ(accounts["code"], 200);
    EXPECT_FALSE(accounts["bankItem"].empty()) << "the bank does not know " << id;
  }
}

// Wrong codes count per application, whichever of its codes they were meant
// for: five in an hour lock it, and no new code goes out for it until the
// hour has gone.
TEST_F(AgentSimPayments, WrongCodesCountAcrossCodesAndLockTheApplicationForAnHour) {
  const auto [policyId, first] = pending();
  ASSERT_FALSE(policyId.empty());
  ASSERT_EQ(first.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pay(policyId, otherThan(first))["message"], "验证码错误");
  const auto [again, second] = pending();
  EXPECT_EQ(again, policyId) << "the same application, a new code";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pay(policyId, otherThan(second))["message"], "验证码错误");
  const json locked = pay(policyId, second);
  EXPECT_EQ(locked["code"], 201);
  EXPECT_EQ(locked["returnCode"], "202");
  EXPECT_EQ(locked["message"], kTooManyWrongCodes);

  // No new code for it, whatever changed in the application.
  const size_t sent = codesSentTo("13912345678");
  for (const char* prem : {"1000", "1001"}) {
    const json refused =
        call("5085", application("陈静", kChen, "13912345678", kChenAccount, prem));
    EXPECT_EQ(refused["code"], 201) << prem;
    EXPECT_EQ(refused["message"], kTooManyWrongCodes) << prem;
  }
  EXPECT_EQ(codesSentTo("13912345678"), sent);

  // An hour on, a fresh code pays after a few wrong tries.
  nextHour();
  const auto [later, fresh] = pending();
  EXPECT_EQ(later, policyId);
  for (int i = 0; i < 4; ++i) pay(later, otherThan(fresh));
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 50000));
  EXPECT_EQ(pay(later, fresh)["code"], 200);
}

TEST_F(AgentSimPayments, ACodeAgesOnTheServersClock) {
  const auto [policyId, code] = pending();
  ASSERT_TRUE(sim_->advanceClock(301));
  EXPECT_EQ(pay(policyId, code)["message"], "验证码已失效");
}

// A paid application is not paid again with its code (the same payment
// sent again, as after a lost answer, gets the first answer and pays
// nothing), and an application no code was sent for is not there to pay.
TEST_F(AgentSimPayments, APaidApplicationOrOneNeverAskedForIsNotPaid) {
  const auto [policyId, code] = pending();
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 50000));
  const json paid = pay(policyId, code);
  ASSERT_EQ(paid["code"], 200);
  EXPECT_EQ(pay(policyId, code), paid) << "a repeat, answered as the first time";
  EXPECT_EQ(pay(policyId, code, kWangAccount)["message"], "该投保单已缴费,请勿重复支付");
  EXPECT_EQ(pay("990999999", code)["message"], "投保单不存在");
}

// A transfer the bank refused is tried again ("5093") from the account and
// bank it was refused from: refused again while the reason holds, paid once
// the account holds enough.
TEST_F(AgentSimPayments, AFailedTransferIsTriedAgainFromItsOwnAccountAndBank) {
  // The code asked for with a bank whose limit takes it; the transfer
  // named with the postal bank, whose limit does not.
  json asked = application("陈静", kChen, "13912345678", kChenAccount, "30000");
  asked["policy"]["bankCode"] = "1002";
  const json overLimit = call("5085", asked);
  ASSERT_EQ(overLimit["code"], 200) << overLimit.dump();
  const std::string large = overLimit["policyId"];
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 100000));
  const json refused = call("5086", {{"policyId", large},
                                     {"verifyCode", latestCode(large)},
                                     {"bankCode", "2001"},
                                     {"bankAccount", kChenAccount},
                                     {"prem", "30000"}});
  EXPECT_EQ(refused["message"], "超出银行单笔限额,转账失败") << refused.dump();
  EXPECT_EQ(call("5093", {{"policyId", large}})["message"], "超出银行单笔限额,转账失败");

  nextHour();
  const auto [policyId, code] = pending();
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 1000));
  EXPECT_EQ(pay(policyId, code)["message"], "账户余额不足,转账失败");
  EXPECT_EQ(call("5093", {{"policyId", policyId}})["message"], "账户余额不足,转账失败");
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 1010));
  EXPECT_EQ(call("5093", {{"policyId", policyId}})["code"], 200);
}

// A code is good for five minutes from the moment it was sent, to the
// fraction of a second: on a server whose clock stands between two seconds,
// it is refused a twentieth of a second after them and a fresh code pays a
// tenth of a second before.
class AgentSimCodeLife : public AgentSimPayments {
 protected:
  static void SetUpTestSuite() { startSim({"--clock", "1804708800.9"}); }
};

TEST_F(AgentSimCodeLife, ACodeIsGoodForFiveMinutesToTheFraction) {
  const auto [policyId, code] = pending();
  ASSERT_TRUE(sim_->advanceClock(300.05));
  EXPECT_EQ(pay(policyId, code)["message"], "验证码已失效");
  const auto [again, fresh] = pending();
  ASSERT_EQ(again, policyId);
  ASSERT_TRUE(sim_->advanceClock(299.9));
  ASSERT_TRUE(sim_->setBalance(kChenAccount, 50000));
  EXPECT_EQ(pay(policyId, fresh)["code"], 200);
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
// the code goes to her mobile on file, and whatever account numbers he
// types, he reads none of her accounts and pays from none of them.
TEST_F(AgentSimPayments, AnotherAgentNamingAKnownHolderNeitherReadsNorDebitsHerAccounts) {
  const std::string own = "13700000001";
  // Without an account, as the phone asks with an empty list, and with
  // guessed numbers, two of them hers (her card by another agent too).
  const std::pair<DemoCaller, const char*> roads[] = {{kAgent02, ""},
                                                      {kAgent02, "6222020200112233446"},
                                                      {kAgent02, kWangAccount},
                                                      {kAgent02, kWangPassbook},
                                                      {kAgent04, kWangAccount}};
  for (const auto& [who, entered] : roads) {
    SCOPED_TRACE(std::string(who.userName) + " " + entered);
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
    EXPECT_EQ(accounts["bankItem"], json::array()) << "no number typed is told as hers";
    EXPECT_EQ(accounts.dump().find("中国"), std::string::npos) << accounts.dump();
    EXPECT_EQ(accounts.dump().find("3445"), std::string::npos);
    EXPECT_EQ(accounts.dump().find("2345"), std::string::npos);

    const char* account = *entered ? entered : kWangAccount;
    EXPECT_EQ(pay(policyId, otherThan(latestCode(policyId)), account, who)["message"],
              "验证码错误");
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

// Asking for a code again, or for a changed application of the same
// holder, keeps one card in the pre-collected list; the earlier code is void.
TEST_F(AgentSimPayments, ACodeAskedForAgainOrAChangedApplicationKeepsOneApplication) {
  const std::string holder = madeUpIdentity(101);
  const std::string mobile = "13700000005";
  const std::string account = "6222000000000000101";
  const size_t before = listed(kAgent01);
  const json first = call("5085", application("周敏", holder, mobile, account, "1234"));
  ASSERT_EQ(first["code"], 200) << first.dump();
  const std::string policyId = first["policyId"];
  const std::string firstCode = latestCode(policyId);
  for (const char* prem : {"1234", "1500"}) {
    SCOPED_TRACE(prem);
    const json again = call("5085", application("周敏", holder, mobile, account, prem));
    ASSERT_EQ(again["code"], 200);
    EXPECT_EQ(again["policyId"], policyId);
    EXPECT_EQ(listed(kAgent01), before + 1);
  }
  EXPECT_EQ(call("5098", json::object())["policyList"][0]["prem"], "1500.00") << "the latest";
  const std::string code = latestCode(policyId);
  if (code != firstCode) {
    EXPECT_EQ(pay(policyId, firstCode, account)["message"], "验证码错误");
  }
  auto payWith = [&](const std::string& verifyCode) {
    return call("5086", {{"policyId", policyId},
                         {"verifyCode", verifyCode},
                         {"bankCode", "2001"},
                         {"bankAccount", account},
                         {"prem", "1500"}});
  };
  // A transfer the bank refused leaves it to be paid: asked for again, it
  // is the same application.
  ASSERT_TRUE(sim_->setBalance(account, 100));
  EXPECT_EQ(payWith(code)["message"], "账户余额不足,转账失败");
  const json afterRefusal = call("5085", application("周敏", holder, mobile, account, "1500"));
  ASSERT_EQ(afterRefusal["code"], 200) << afterRefusal.dump();
  EXPECT_EQ(afterRefusal["policyId"], policyId);
  EXPECT_EQ(listed(kAgent01), before + 1);
  // Paid, the application is done: the next request is a new application.
  ASSERT_TRUE(sim_->setBalance(account, 50000));
  const json paid = payWith(latestCode(policyId));
  ASSERT_EQ(paid["code"], 200) << paid.dump();
  EXPECT_NE(call("5085", application("周敏", holder, mobile, account, "1500"))["policyId"],
            policyId);
  EXPECT_EQ(listed(kAgent01), before + 2);
}

// Codes never typed in are bounded per application, per requesting agent
// and holder, and per requesting agent and mobile (five in an hour): then
// the server's refusal, and one pending application however often the
// premium changes. Several strangers to the holder share five for her
// mobile.
TEST_F(AgentSimPayments, CodesNeverTypedInAreBoundedPerApplicationHolderAndMobile) {
  struct Flood {
    const char* what;
    std::function<std::pair<DemoCaller, json>(int)> request;
    std::string mobile;  // where the codes go
    int allowed;         // codes that go out in the hour
  };
  const Flood floods[] = {
      {"one agent, the premium changed each time",
       [](int i) {
         return std::pair{kAgent02,
                          application("王芳", kWang, "13700000001", "", std::to_string(1000 + i))};
       },
       kWangMobile, 5},
      // Each stranger has his own five; together they reach her ten.
      {"one holder, several strangers",
       [](int i) {
         const DemoCaller agents[] = {kAgent02, kAgent03, kAgent04};
         return std::pair{agents[i % 3], application("王芳", kWang, "13700000001", "")};
       },
       kWangMobile, 10},
      {"one mobile, holders made up",
       [](int i) {
         return std::pair{kAgent02,
                          application("某人", madeUpIdentity(200 + i), "13700000009", "")};
       },
       "13700000009", 5},
      {"one mobile, holders made up, several strangers",
       [](int i) {
         const DemoCaller agents[] = {kAgent02, kAgent03, kAgent04};
         return std::pair{agents[i % 3],
                          application("某人", madeUpIdentity(300 + i), "13700000008", "")};
       },
       "13700000008", 10},
  };
  for (const auto& flood : floods) {
    SCOPED_TRACE(flood.what);
    nextHour();
    const size_t sent = codesSentTo(flood.mobile);
    const size_t cards = listed(kAgent02);
    std::set<std::string> policies;
    const int asked = flood.allowed + 3;
    for (int i = 0; i < asked; ++i) {
      const auto [who, body] = flood.request(i);
      const json answer = call("5085", body, who);
      if (i < flood.allowed) {
        ASSERT_EQ(answer["code"], 200) << i << answer.dump();
        if (std::string(who.userId) == kAgent02.userId)
          policies.insert(answer.value("policyId", ""));
      } else {
        EXPECT_EQ(answer["code"], 201) << i;
        EXPECT_EQ(answer["message"], kTooManyCodes) << i;
      }
    }
    EXPECT_EQ(codesSentTo(flood.mobile), sent + static_cast<size_t>(flood.allowed));
    if (std::string(flood.what).starts_with("one agent")) {
      EXPECT_EQ(policies.size(), 1u) << "the changed application replaces the pending one";
      EXPECT_LE(listed(kAgent02), cards + 1);
    }
    // An hour on, a code goes out again.
    nextHour();
    const auto [who, body] = flood.request(asked);
    EXPECT_EQ(call("5085", body, who)["code"], 200);
  }
}

// One mobile receives at most ten codes never typed in an hour, whoever
// asks: agents the holder has not confirmed share five of them, each agent
// she has confirmed still gets his own five after their flood, and none
// gets one past the ten; an hour on, a code goes out again.
TEST_F(AgentSimPayments, OneMobileReceivesTenCodesAnHourFromStrangersAndEachConfirmedAgentHisFive) {
  // A customer of agent01's book: the insurer knows her mobile.
  const json book = call("5074", json::object());
  ASSERT_EQ(book["code"], 200) << book.dump();
  json holder;
  for (const auto& customer : book["customerList"])
    if (customer.value("certiCode", "").size() == 18 && customer.value("userName", "").size() == 11)
      holder = customer;
  ASSERT_TRUE(holder.is_object()) << "no customer with an identity number and a mobile";
  const std::string certiCode = holder["certiCode"], mobile = holder["userName"];
  const std::string name = holder["realName"];
  auto ask = [&](DemoCaller who) {
    return call("5085", application(name, certiCode, "13700000006", ""), who);
  };
  // She confirms agent02 and agent03 by typing the codes they had sent her.
  for (const auto& agent : {kAgent02, kAgent03}) {
    const json sent = ask(agent);
    ASSERT_EQ(sent["code"], 200) << sent.dump();
    const json sms = latestSms(sent["policyId"]);
    ASSERT_EQ(sms.value("mobile", ""), mobile);
    // The code is right (no account was chosen yet): she has confirmed him.
    EXPECT_EQ(call("5086",
                   {{"policyId", sent["policyId"]}, {"verifyCode", sms["code"]}, {"prem", "1000"}},
                   agent)["message"],
              "请选择银行账户");
  }
  nextHour();
  const size_t before = codesSentTo(mobile);
  struct Turn {
    DemoCaller who;
    int sent;     // codes that go out to him
    int refused;  // asked for after those
  };
  const Turn turns[] = {
      {kAgent04, 3, 0},  // a stranger
      {kAgent01, 5, 1},  // another stranger: his own five, whatever the first spent
      {kAgent02, 5, 1},  // confirmed: his own five, then his own allowance ends
      {kAgent03, 5, 1},  // confirmed: his own five too, the strangers' codes aside
      {kAgent04, 2, 1},  // the strangers' ten are spent
  };
  for (const auto& turn : turns) {
    for (int i = 0; i < turn.sent + turn.refused; ++i) {
      const json answer = ask(turn.who);
      if (i < turn.sent) {
        EXPECT_EQ(answer["code"], 200) << turn.who.userName << " " << i << answer.dump();
      } else {
        EXPECT_EQ(answer["code"], 201) << turn.who.userName << " " << i;
        EXPECT_EQ(answer["message"], kTooManyCodes) << turn.who.userName << " " << i;
      }
    }
  }
  EXPECT_EQ(codesSentTo(mobile), before + 20);
  nextHour();
  EXPECT_EQ(ask(kAgent03)["code"], 200);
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
