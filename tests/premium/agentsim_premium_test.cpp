// agentsim's premium services: calculable products, their definitions and
// the premium, through the built executable.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "premium/cbs_define_rules.h"
#include "tools/agentsim/sim_suite.h"

namespace simtest {
namespace {

using nlohmann::json;

// Checks the simulated server's premium, pre-collection and payment services by sending requests
// and reading the JSON answers, with no screens involved. A premium is asked for as a form would
// do it: fetch the product's definition, write values into its rows, send the rows back. Payments
// build on each other: an application is sent first, its code is read from the simulator's outbox,
// and payment then needs that code, the exact premium and enough balance. Refusals come back as
// code 201 with a message.
class AgentSimPremium : public SimSuite {
 protected:
  // Hides the base class's call to supply a default agent; without the SimSuite:: in the body it
  // would call itself. Tests name another user only to see what a different agent gets.
  static json call(const std::string& code, json body, const std::string& user = "1024",
                   const std::string& password = "123456") {
    return SimSuite::call(code, std::move(body), user, password);
  }
  // The id is sent as text, "10231", though the answer carries it as a number.
  static json definition(int64_t productId) {
    return call("5043", {{"productId", std::to_string(productId)}});
  }
  // The definition with values written by name, as a form writes them.
  static json filled(int64_t productId, const std::map<std::string, std::string>& values) {
    json define = definition(productId);
    // Only the id and the rows are taken over; the answer's code and other members are not sent
    // back.
    json vo = {{"productId", define["productId"]}, {"list", define["list"]}};
    // Rows without a given value keep the one from the definition. A name that matches no row is
    // passed over silently, so a misspelt name in a test shows only in the server's answer.
    for (auto& p : vo["list"]) {
      auto it = values.find(p["paramName"].get<std::string>());
      if (it != values.end()) p["paramValue"] = it->second;
    }
    return vo;
  }
  // Costs two requests, since the definition is fetched afresh each time. No test value can leak
  // into a later trial through it.
  static json trial(int64_t productId, const std::map<std::string, std::string>& values) {
    return call("5044", {{"cbsProductDefineVO", filled(productId, values)}});
  }
};

// Groups are gathered as pairs of type and size in the order received, so a wrong order fails as
// well as a wrong count.
TEST_F(AgentSimPremium, CalculableProductsComeGroupedByTypeWithFiveDigitIds) {
  const json answer = call("5042", {{"pageNo", "1"}});
  ASSERT_EQ(answer["code"], 200);
  std::vector<std::pair<std::string, size_t>> groups;
  for (const auto& g : answer["listProduct"]) {
    groups.emplace_back(g["productTypeCode"], g["listCbsProduct"].size());
    for (const auto& p : g["listCbsProduct"]) {
      EXPECT_GE(p["productId"].get<int64_t>(), 10000);
      EXPECT_LE(p["productId"].get<int64_t>(), 99999);
      EXPECT_FALSE(p["productName"].get<std::string>().empty());
    }
  }
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"01", 2}, {"02", 2}, {"03", 3}, {"04", 1}};
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(answer["listProduct"][3]["listCbsProduct"][0]["productName"],
            "金色年华年金保险(分红型)");
  EXPECT_EQ(call("5042", {}, "1024", "wrong")["code"], 201);
}

// Product 10231 is checked row by row; other products then stand for a different age range, no age
// at all and two job rows.
TEST_F(AgentSimPremium, DefinitionsCarryEveryMemberAndEveryKindOfRow) {
  const json define = definition(10231);
  ASSERT_EQ(define["code"], 200);
  EXPECT_EQ(define["productId"], 10231);
  std::vector<std::string> names, viewTypes;
  for (const auto& p : define["list"]) {
    // Only the presence of a member is checked here, so one that is null or empty still passes.
    for (const char* member :
         {"paramName", "paramNameDesc", "paramValue", "paramValueDesc", "paramValueArray",
          "inputType", "viewType", "max", "min", "valueList"})
      EXPECT_TRUE(p.contains(member)) << member;
    for (const auto& o : p["valueList"])
      for (const char* member : {"key", "value", "min", "max", "coverageStr"})
        EXPECT_TRUE(o.contains(member)) << member;
    names.push_back(p["paramName"]);
    viewTypes.push_back(p["viewType"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"age", "gender", "coverage", "charge", "amount", "job",
                                             "startDate", "area", "autoRenew", "riskLevel"}));
  // Runs parallel to the names above: the fifth row, amount, has view type "01" and the sixth,
  // job, has "08", the type counted below for the product with two jobs.
  EXPECT_EQ(viewTypes,
            (std::vector<std::string>{"01", "02", "02", "02", "01", "08", "04", "07", "09", "03"}));
  EXPECT_EQ(define["list"][0]["min"], 18);
  EXPECT_EQ(define["list"][0]["max"], 60);
  EXPECT_EQ(define["list"][0]["inputType"], "03");
  // This caption marks a product sold by sum insured. A product sold by premium has "保费" on its
  // amount row, and the card price test tells the two apart by it.
  EXPECT_EQ(define["list"][4]["paramNameDesc"], "保额");

  EXPECT_EQ(definition(10245)["list"][0]["max"], 17) << "the children's product";
  // Kept in a variable because, before C++23, a range-for over a member of the temporary answer
  // would read it after it was destroyed.
  const json noAge = definition(20326);
  for (const auto& p : noAge["list"]) EXPECT_NE(p["paramName"], "age");
  const json twoJobs = definition(30433);
  int jobs = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& p : twoJobs["list"]) jobs += p["viewType"] == "08";
  EXPECT_EQ(jobs, 2);

  // "10231x" starts with a known id, so this also shows that the whole text must be the number and
  // not just its beginning.
  for (const char* unknown : {"99999", "", "10231x"}) {
    const json refused = call("5043", {{"productId", unknown}});
    EXPECT_EQ(refused["code"], 201) << unknown;
    EXPECT_EQ(refused["message"], "该产品暂不支持测算");
  }
}

// The first quote is the baseline. The next three change one input each, so a difference in
// premium can be put down to that input.
TEST_F(AgentSimPremium, PremiumFollowsAmountAgeGenderAndPaymentYears) {
  const json yearly = trial(
      30412,
      {{"age", "30"}, {"gender", "M"}, {"coverage", "20"}, {"charge", "10"}, {"amount", "100000"}});
  ASSERT_EQ(yearly["code"], 200) << yearly.dump();
  EXPECT_EQ(yearly["productId"], 30412);
  EXPECT_EQ(yearly["premiumYear"], 10);
  EXPECT_EQ(yearly["amount"].get<double>(), 100000);
  const double premium = yearly["premium"].get<double>();
  EXPECT_GT(premium, 0);
  // Rounding to two decimals must change nothing: 123.45 stays 123.45, but 123.456 would become
  // 123.46 and fail.
  EXPECT_DOUBLE_EQ(premium, std::round(premium * 100) / 100) << "to the fen";
  EXPECT_NEAR(yearly["totalPerm"].get<double>(), premium * 10, 0.005);

  const json doubled = trial(
      30412,
      {{"age", "30"}, {"gender", "M"}, {"coverage", "20"}, {"charge", "10"}, {"amount", "200000"}});
  // Each quote is rounded by itself, so doubling may be one fen off: an exact 1.004 is quoted as
  // 1.00 and its double, 2.008, as 2.01. The tolerance admits that fen and a little floating point
  // error.
  EXPECT_NEAR(doubled["premium"].get<double>(), premium * 2, 0.011);
  const json older = trial(
      30412,
      {{"age", "45"}, {"gender", "M"}, {"coverage", "20"}, {"charge", "10"}, {"amount", "100000"}});
  EXPECT_GT(older["premium"].get<double>(), premium);
  const json woman = trial(
      30412,
      {{"age", "30"}, {"gender", "F"}, {"coverage", "20"}, {"charge", "10"}, {"amount", "100000"}});
  EXPECT_LT(woman["premium"].get<double>(), premium);

  // Charge "0" is a single payment. The years are then 0, yet the total is the premium itself and
  // not the premium times zero.
  const json single = trial(
      30412,
      {{"age", "30"}, {"gender", "M"}, {"coverage", "20"}, {"charge", "0"}, {"amount", "100000"}});
  EXPECT_EQ(single["premiumYear"], 0);
  EXPECT_EQ(single["totalPerm"], single["premium"]);

  // This product's definition has no age row, so the server must quote without one.
  const json noAge =
      trial(20326, {{"gender", "F"}, {"coverage", "10"}, {"charge", "5"}, {"amount", "50000"}});
  EXPECT_EQ(noAge["code"], 200) << noAge.dump();
}

// Sends values a form should have stopped, to show that the server applies the definition's limits
// itself.
TEST_F(AgentSimPremium, TheServerChecksTheDefinitionAgain) {
  struct Case {
    std::map<std::string, std::string> values;
    const char* message;
  };
  // A filling the server accepts, confirmed after the loop. The cases change one value of it each,
  // so every refusal has a single cause.
  const std::map<std::string, std::string> good = {
      {"age", "30"}, {"gender", "M"}, {"coverage", "30"}, {"charge", "20"}, {"amount", "5000"}};
  // Works on a copy, so good stays unchanged for the next case.
  auto with = [&](const char* name, const char* value) {
    auto v = good;
    v[name] = value;
    return v;
  };
  // The ages 17 and 61 lie just outside 18 to 60, whereas 45 is inside and fails only with the
  // 30-year cover. For the amount, 1500 is no multiple of 1000, and 0 and -1000 are multiples but
  // not positive.
  const std::vector<Case> cases = {
      {with("age", "17"), "被保人年龄不在投保范围内"},
      {with("age", "61"), "被保人年龄不在投保范围内"},
      {with("age", "-1"), "被保人年龄不在投保范围内"},
      {with("gender", ""), "请选择被保人性别"},
      {with("coverage", "25"), "保障期间不符合投保规则"},
      {with("age", "45"), "保障期间不符合投保规则"},  // "30" admits 18 to 40
      {with("charge", "5"), "缴费期间不符合投保规则"},
      {with("amount", "1500"), "保额须为1000元的正整数倍"},
      {with("amount", "0"), "保额须为1000元的正整数倍"},
      {with("amount", "-1000"), "保额须为1000元的正整数倍"},
  };
  for (const auto& c : cases) {
    const json answer = trial(30412, c.values);
    EXPECT_EQ(answer["code"], 201) << c.message;
    EXPECT_EQ(answer["message"], c.message);
  }
  // With the unchanged values accepted, the refusals above are due to the value each case altered.
  EXPECT_EQ(trial(30412, good)["code"], 200);
  // A charge admitted for one coverage but not for the one chosen.
  EXPECT_EQ(trial(30412, with("age", "48"))["message"], "保障期间不符合投保规则");
  // The 20-year cover gets past the coverage check at this age, so the answer moves on to the
  // charge. Charge "20" is accepted in good, where the cover is 30 years.
  auto late = good;
  late["age"] = "47";
  late["coverage"] = "20";
  late["charge"] = "20";  // not for the 20-year cover
  EXPECT_EQ(trial(30412, late)["message"], "缴费期间不符合投保规则");
  // An unknown id without any rows is refused for the product, before the missing rows matter.
  EXPECT_EQ(call("5044", {{"cbsProductDefineVO", {{"productId", 1}}}})["message"],
            "该产品暂不支持测算");
}

// Reads the product cards, the definition behind the first card, and the agent's list of
// applications with its states, dates and order.
TEST_F(AgentSimPremium, PreCollectionProductsAndTheAgentsApplications) {
  const json products = call("5080", json::object());
  ASSERT_EQ(products["code"], 200);
  ASSERT_EQ(products["listCbsProduct"].size(), 2u);
  const json& first = products["listCbsProduct"][0];
  EXPECT_EQ(first["productId"], 11148);
  EXPECT_EQ(first["productName"], "稳盈两全保险(万能型)");
  EXPECT_EQ(first["premDesc"], "10万元");
  std::vector<std::string> charges, captions;
  const json define = definition(11148);
  for (const auto& p : define["list"]) {
    // Name and caption are joined, so a correct caption on the wrong row does not pass.
    captions.push_back(p["paramName"].get<std::string>() + ":" +
                       p["paramNameDesc"].get<std::string>());
    if (p["paramName"] == "charge")
      for (const auto& o : p["valueList"]) charges.push_back(o["key"]);
  }
  // These keys differ from the plain years of product 30412. "1_1" is the single payment, and the
  // number after "2_" is the years paid: further down, "2_5" at 2715.84 totals 13579.2, five times
  // as much.
  EXPECT_EQ(charges, (std::vector<std::string>{"1_1", "2_3", "2_5", "2_10"}));
  EXPECT_NE(std::find(captions.begin(), captions.end(), "amount:保费"), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "jobCode:职业"), captions.end());

  const json policies = call("5098", json::object());
  ASSERT_EQ(policies["code"], 200);
  std::vector<std::string> states;
  for (const auto& p : policies["policyList"]) states.push_back(p["stateDesc"]);
  EXPECT_EQ(states, (std::vector<std::string>{"待缴费", "已预交", "转账失败", "已转批次"}));
  EXPECT_EQ(policies["policyList"][0]["prem"], "12000.00");
  // Dated from the server's clock, newest first, none ahead of it.
  std::string before = "9999";
  // Text order equals time order here because the format has a fixed width with the year first.
  // The starting "9999" lets the first entry pass, and the strict comparison refuses two equal
  // times.
  for (const auto& p : policies["policyList"]) {
    const std::string time = p["time"];
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2})"))) << time;
    EXPECT_LT(time, before);
    before = time;
  }
  EXPECT_TRUE(policies["policyList"][0]["time"].get<std::string>().ends_with(" 10:20"));
  EXPECT_NE(policies["policyList"][0]["sendCode"], policies["policyList"][1]["sendCode"]);
  // An agent without applications gets a success with an empty list, not a refusal.
  const json none = call("5098", json::object(), "4300000000123", "654321");
  EXPECT_EQ(none["code"], 200);
  EXPECT_TRUE(none["policyList"].empty()) << "agent02 has none";
}

// A card's price is a premium its form takes: for the product sold by
// premium, under every charge the form offers, by the server's rules and by
// the form's own; for one sold by sum insured, a premium the form can be
// filled for. No card goes without a price.
TEST_F(AgentSimPremium, EveryCardsPriceIsAPremiumItsFormAccepts) {
  // The cards are copied out of the answer, so the loop does not depend on the temporary.
  const json cards = call("5080", json::object())["listCbsProduct"];
  ASSERT_EQ(cards.size(), 2u);
  for (const auto& card : cards) {
    SCOPED_TRACE(card.dump());
    const std::string price = card.value("premDesc", "");
    ASSERT_TRUE(price.ends_with("元"));
    // size() counts bytes, so the whole multi-byte character is cut off and not just its last
    // byte. "10万元" becomes "10万" here, then "10" below, and yuan is 100000.
    std::string digits = price.substr(0, price.size() - std::string("元").size());
    int64_t yuan = 0;
    if (digits.ends_with("万")) {
      yuan = std::stoll(digits.substr(0, digits.size() - std::string("万").size())) * 10000;
    } else {
      // A price without "万" may have two decimals or none: "2715" and "2715.84" pass, "2715.8"
      // does not. yuan stays 0 on this path; the sum insured search below compares digits instead.
      ASSERT_TRUE(std::regex_match(digits, std::regex(R"(\d+(\.\d\d)?)"))) << digits;
    }
    const int64_t productId = card["productId"];
    std::vector<std::string> charges;
    bool byPremium = false;
    const json define = definition(productId);
    for (const auto& p : define["list"]) {
      if (p["paramName"] == "charge")
        for (const auto& o : p["valueList"]) charges.push_back(o["key"]);
      // The caption of the amount row decides how the card is checked: with "保费" the price itself
      // is what the form takes, otherwise the price must turn up as a computed premium.
      if (p["paramName"] == "amount") byPremium = p["paramNameDesc"] == "保费";
    }
    ASSERT_FALSE(charges.empty());
    // Set per card and kept over all its charges, since a single filling that costs the price is
    // enough.
    bool filledFor = false;
    for (const auto& charge : charges) {
      SCOPED_TRACE(charge);
      if (byPremium) {
        const json answer = trial(productId, {{"age", "30"},
                                              {"gender", "F"},
                                              {"coverage", "20"},
                                              {"charge", charge},
                                              {"amount", std::to_string(yuan)}});
        EXPECT_EQ(answer["code"], 200) << answer.dump();
        // The form's own rule, checked beside the server's. A charge for which premiumMinimum
        // gives nothing has no lower limit to compare.
        if (auto minimum = cbs_rules::premiumMinimum(charge)) EXPECT_GE(yuan, minimum->minimum);
        continue;
      }
      // Tries both covers for a sum insured of 1000. Pairs the product does not admit are refused
      // and simply do not count.
      for (const char* coverage : {"10", "20"}) {
        const json answer = trial(productId, {{"age", "18"},
                                              {"gender", "F"},
                                              {"coverage", coverage},
                                              {"charge", charge},
                                              {"amount", "1000"}});
        // The code is tested first, so the premium is read only from an accepted answer. Both
        // sides are compared as whole fen, which keeps binary fractions such as that of 12.35 out
        // of the comparison.
        if (answer["code"] == 200 && std::llround(answer["premium"].get<double>() * 100) ==
                                         std::llround(std::stod(digits) * 100))
          filledFor = true;
      }
    }
    // Judged after all charges have been tried; inside the loop, a charge that does not give the
    // price would fail the card too early.
    if (!byPremium) {
      EXPECT_TRUE(filledFor) << "no filling of the form costs " << price;
    }
  }
}

// Takes premiums below and exactly at the lower limits, and shows that the limit depends on the
// charge.
TEST_F(AgentSimPremium, ThePremiumSoldProductRefusesPremiumsUnderItsMinimum) {
  struct Case {
    const char* charge;
    const char* premium;
    const char* message;  // nullptr: accepted
  };
  // For "1_1", 99000 is refused and 100000 accepted; for "2_10" the limit falls to 3000. "2_5" and
  // "2_3" share the limit of 10000, one tried below it and the other at it.
  const std::vector<Case> cases = {
      {"1_1", "99000", "输入保费最低趸交保费为10万元"}, {"1_1", "100000", nullptr},
      {"2_5", "9000", "输入保费最低期交保费为1万元"},   {"2_3", "10000", nullptr},
      {"2_10", "2000", "输入保费最低期交保费为3000元"}, {"2_10", "3000", nullptr},
  };
  for (const auto& c : cases) {
    const json answer = trial(11148, {{"age", "30"},
                                      {"gender", "F"},
                                      {"coverage", "20"},
                                      {"charge", c.charge},
                                      {"amount", c.premium}});
    SCOPED_TRACE(std::string(c.charge) + " " + c.premium);
    if (c.message) {
      EXPECT_EQ(answer["code"], 201);
      EXPECT_EQ(answer["message"], c.message);
    } else {
      ASSERT_EQ(answer["code"], 200);
      // For this product the amount entered is already the premium, so it must come back
      // unchanged.
      EXPECT_EQ(answer["premium"].get<double>(), std::stod(c.premium));
    }
  }
  const json single = trial(11148, {{"age", "30"},
                                    {"gender", "F"},
                                    {"coverage", "20"},
                                    {"charge", "1_1"},
                                    {"amount", "100000"}});
  EXPECT_EQ(single["premiumYear"], 0);
}

// An application as the pre-collection form hands it to payment.
json precollected(const std::string& certiCode, const std::string& mobile,
                  const std::string& productId, const std::string& prem) {
  // Holder and insured carry the same identity number. The premium is used as the amount too and
  // stays text, so "2715.84" reaches the server digit for digit.
  return {{"holder", {{"realName", "陈静"}, {"certiCode", certiCode}, {"mobile", mobile}}},
          {"insured", {{"realName", "陈静"}, {"certiCode", certiCode}, {"relation", "5"}}},
          {"products", json::array({{{"productId", productId},
                                     {"periodPrem", prem},
                                     {"initialAddPrem", "0"},
                                     {"amount", prem}}})},
          {"policy",
           {{"bankCode", "2001"},
            {"bankArea", "440100"},
            {"accountType", "1"},
            {"bankAccount", "6217995800012345678"}}}};
}

// The first holder has one account on record and the second none; both lookups succeed.
TEST_F(AgentSimPremium, TheBankKnowsHoldersByIdentityNumber) {
  const json chen = call("5081", {{"certiCode", "440106199201071865"}, {"realName", "陈静"}});
  ASSERT_EQ(chen["code"], 200);
  EXPECT_EQ(chen["accountName"], "陈静");
  ASSERT_EQ(chen["bankItem"].size(), 1u);
  const json& item = chen["bankItem"][0];
  for (const char* member :
       {"bankAccount", "appBankCode", "coreBankCode", "bankCodeName", "accountTypeName",
        "accountType", "areaCode", "desc", "province", "proId", "city", "cityId"})
    EXPECT_TRUE(item.contains(member)) << member;
  EXPECT_EQ(item["coreBankCode"], "2001");
  EXPECT_EQ(item["bankCodeName"], "中国邮政储蓄银行");
  const json li = call("5081", {{"certiCode", "110101199003077571"}, {"realName", "李伟"}});
  // An empty array is required, so a null or a missing member would fail. The holder's name is
  // still returned.
  EXPECT_EQ(li["bankItem"], json::array());
  EXPECT_EQ(li["accountName"], "李伟");
}

// Each refused application has one wrong part; the same application with sound parts is then
// accepted and a code goes out.
TEST_F(AgentSimPremium, ACodeIsSentOnlyForASoundApplication) {
  struct Case {
    json application;
    const char* refusal;
  };
  // The first identity number ends in 6 where its check digit is 5: the weighted sum of the first
  // 17 digits is 260, which leaves 7 when divided by 11, and 7 stands for 5. The second mobile
  // number has ten digits instead of eleven.
  const Case cases[] = {
      {precollected("440106199201071866", "13912345678", "11148", "10000"), "投保人身份证号码有误"},
      {precollected("440106199201071865", "1391234567", "11148", "10000"), "投保人手机号码有误"},
      {precollected("440106199201071865", "13912345678", "10231", "10000"), "该产品不支持保费预收"},
      {precollected("440106199201071865", "13912345678", "11148", "0"), "保费必须大于0"},
  };
  for (const auto& c : cases) {
    const json answer = call("5085", c.application);
    EXPECT_EQ(answer["code"], 201) << c.refusal;
    EXPECT_EQ(answer["message"], c.refusal);
  }
  const json sent =
      call("5085", precollected("440106199201071865", "13912345678", "11148", "10000"));
  ASSERT_EQ(sent["code"], 200);
  EXPECT_EQ(sent["isIgnore"], "N");
  EXPECT_EQ(sent["ignoreCode"], "");
  // The outbox lists the codes the simulator has sent, the latest last. The policy id ties that
  // entry to this application.
  const auto outbox = sim_->sentCodes();
  ASSERT_TRUE(outbox.is_array() && !outbox.empty());
  EXPECT_EQ(outbox.back()["policyId"], sent["policyId"]);
  EXPECT_EQ(outbox.back()["mobile"], "13912345678");
  EXPECT_EQ(outbox.back()["code"].get<std::string>().size(), 6u);
}

// One application is refused for four reasons, paid through "5093" once the balance suffices, and
// then asked to be paid again. The steps depend on their order, since each one works on the state
// the last one left.
TEST_F(AgentSimPremium, APaymentNeedsTheRightCodeAmountAgentAndBalance) {
  const json sent =
      call("5085", precollected("440106199201071865", "13912345678", "11148", "10000"));
  ASSERT_EQ(sent["code"], 200);
  const std::string policyId = sent["policyId"];
  // Read directly after the application was sent, while its code is still the last in the outbox.
  const std::string code = sim_->sentCodes().back()["code"];
  // The defaults are the right account and agent, so a call names only what it wants to get wrong.
  auto pay = [&](const std::string& verifyCode, const std::string& prem,
                 const std::string& account = "6217995800012345678",
                 const std::string& user = "1024", const std::string& password = "123456") {
    return call("5086",
                {{"policyId", policyId},
                 {"verifyCode", verifyCode},
                 {"bankCode", "2001"},
                 {"bankArea", "440100"},
                 {"accountType", "1"},
                 {"bankAccount", account},
                 {"mobile", "13912345678"},
                 {"prem", prem}},
                user, password);
  };
  struct Case {
    json answer;
    const char* returnCode;
    const char* message;
  };
  // Picks a code sure to differ from the real one, even if that happens to be "000000".
  const std::string wrong = code == "000000" ? "111111" : "000000";
  // Ten yuan must remain in the account, so a premium of 10000 needs 10010. This balance is one
  // yuan short.
  ASSERT_TRUE(sim_->setBalance("6217995800012345678", 10009));
  // The payments are made while this array is built, from top to bottom. The last has the right
  // code, amount and agent and fails only at the balance, which gives it a returnCode different
  // from the others.
  const Case refusals[] = {
      {pay(wrong, "10000"), "202", "验证码错误"},
      {pay(code, "10001"), "202", "缴费金额与投保单不符"},
      {pay(code, "10000", "6217995800012345678", "4300000000123", "654321"), "202", "投保单不存在"},
      {pay(code, "10000"), "201", "账户余额不足,转账失败"},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(r.answer["code"], 201) << r.message;
    EXPECT_EQ(r.answer["returnCode"], r.returnCode) << r.message;
    EXPECT_EQ(r.answer["message"], r.message);
    EXPECT_EQ(r.answer["policyId"], policyId);
  }
  EXPECT_EQ(call("5094", {{"policyId", "1"}})["code"], 201) << "not a failed transfer";
  // Now exactly enough: 10010 less 10000 leaves the ten yuan that must stay.
  ASSERT_TRUE(sim_->setBalance("6217995800012345678", 10010));
  // Pays the application by its id alone; the code and the amount are not sent again.
  const json repaid = call("5093", {{"policyId", policyId}});
  ASSERT_EQ(repaid["code"], 200);
  EXPECT_EQ(repaid["discountPrem"], 10000);
  EXPECT_EQ(pay(code, "10000")["message"], "该投保单已缴费,请勿重复支付");
  // The same request sent again gets the first answer back in full. Adding an account makes it a
  // different request, which is refused because the application is paid.
  EXPECT_EQ(call("5093", {{"policyId", policyId}}), repaid) << "a repeat: the first answer";
  EXPECT_EQ(call("5093", {{"policyId", policyId}, {"bankAccount", "6217995800012345678"}})["code"],
            201)
      << "paid already";
}

// A premium quoted to the fen goes through the pre-collection and the bank
// to the fen: the transfer takes exactly it, and one fen off is refused.
TEST_F(AgentSimPremium, AFractionalPremiumIsChargedToTheFen) {
  const json quoted = trial(
      11152,
      {{"age", "30"}, {"gender", "M"}, {"coverage", "10"}, {"charge", "2_5"}, {"amount", "10000"}});
  ASSERT_EQ(quoted["code"], 200);
  // dump() compares the number as written, so a stray binary fraction would show. The total is
  // 2715.84 times 5 and, being a number and not text, has no trailing zero.
  EXPECT_EQ(quoted["premium"].dump(), "2715.84");
  EXPECT_EQ(quoted["totalPerm"].dump(), "13579.2");

  const json sent =
      call("5085", precollected("440106199201071865", "13912345678", "11152", "2715.84"));
  ASSERT_EQ(sent["code"], 200) << sent.dump();
  const std::string policyId = sent["policyId"];
  const std::string code = sim_->sentCodes().back()["code"];
  // Everything but the premium is right and fixed, so the refusals in the loop below can only
  // concern the amount.
  auto pay = [&](const std::string& prem) {
    return call("5086", {{"policyId", policyId},
                         {"verifyCode", code},
                         {"bankCode", "2001"},
                         {"bankArea", "440100"},
                         {"accountType", "1"},
                         {"bankAccount", "6217995800012345678"},
                         {"mobile", "13912345678"},
                         {"prem", prem}});
  };
  // One fen either side, the whole yuan above and below, a fraction smaller than a fen, and text
  // after the number. None may be rounded or cut to fit, and these refusals must not use up the
  // code, which pays below.
  for (const char* wrong : {"2715.83", "2715.85", "2716", "2715", "2715.841", "2715.8400x"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(pay(wrong)["message"], "缴费金额与投保单不符");
  }
  // The balance must keep ten yuan: one fen short is refused.
  ASSERT_TRUE(sim_->setBalance("6217995800012345678", 2725.83));
  // 2725.83 less 2715.84 would leave 9.99.
  EXPECT_EQ(pay("2715.84")["message"], "账户余额不足,转账失败");
  // One fen more leaves exactly 10.00, and the same payment goes through.
  ASSERT_TRUE(sim_->setBalance("6217995800012345678", 2725.84));
  // A trailing zero does not change the amount, so "2715.840" counts as exact, unlike "2715.841"
  // above. The answer gives it back as 2715.84.
  const json paid = pay("2715.840");
  ASSERT_EQ(paid["code"], 200) << paid.dump();
  EXPECT_EQ(paid["discountPrem"].dump(), "2715.84");
  const json listed = call("5098", json::object());
  ASSERT_FALSE(listed["policyList"].empty());
  // The application just paid heads the list, with its premium as text to the fen and its state
  // changed to prepaid.
  EXPECT_EQ(listed["policyList"][0]["prem"], "2715.84");
  EXPECT_EQ(listed["policyList"][0]["stateDesc"], "已预交");
}

}  // namespace
}  // namespace simtest
