// agentsim's customer lists and prospect deletion, through the built
// executable as the application reaches it.
#include <gtest/gtest.h>

#include <set>

#include "tools/agentsim/sim_suite.h"

namespace simtest {
namespace {

// Sends requests to agentsim by service code as one of three demo agents and checks the JSON that
// comes back. Each request goes through the fixture's call, which hands the agent's userId and
// password to SimSuite; userName serves only to label failures. Most tests first fetch a list and
// then use ids or names out of it in further requests, first as the owner and then as another
// agent or under another code. In the answers checked here a code of 200 means granted and 201
// refused. Deleting and adding alter agent01's prospects, so the deletion test measures against a
// list it fetched itself.
struct DemoAgent {
  const char* userName;
  const char* password;
  std::string userId;
};

class AgentSimCustomersTest : public SimSuite {
 protected:
  // Puts the agent second and the body last, so that a request without parameters can leave the
  // body out; an empty JSON object is sent then, not null.
  static nlohmann::json call(const std::string& code, const DemoAgent& agent,
                             nlohmann::json body = nlohmann::json::object()) {
    return SimSuite::call(code, std::move(body), agent.userId, agent.password);
  }
  // The userId doubles as the insertId of an added prospect: "1024" is accepted there for agent01,
  // while agent02's id in the same place is refused.
  const DemoAgent agent01{"agent01", "123456", "1024"};
  const DemoAgent agent02{"agent02", "654321", "4300000000123"};
  const DemoAgent agent03{"agent03", "111111", "3001"};
};

// Tests the check character of an 18-character identity number. The first 17 digits are multiplied
// by their weights and summed, and the remainder by 11 picks the expected last character from the
// table. Seventeen 1s give a sum of 100, remainder 1, so the number must end in '0'; a remainder
// of 2 asks for 'X'.
bool identityNumberChecks(const std::string& number) {
  static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  if (number.size() != 18) return false;
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (number[i] - '0') * weights[i];
  return number[17] == "10X98765432"[sum % 11];
}

TEST_F(AgentSimCustomersTest, EachAgentGetsItsOwnListsWithTheRecordKeys) {
  struct Case {
    const char* code;
    const DemoAgent* agent;
    size_t count;
  };
  // The 15 for agent01 under "5075" is the list before any deletion or addition. The rows for
  // agent03 ask for an empty list, which must still be a granted answer.
  const Case cases[] = {{"5074", &agent01, 40}, {"5075", &agent01, 15}, {"5089", &agent01, 10},
                        {"5074", &agent02, 3},  {"5075", &agent02, 2},  {"5089", &agent02, 1},
                        {"5074", &agent03, 0},  {"5075", &agent03, 0},  {"5089", &agent03, 0}};
  for (const auto& c : cases) {
    auto answer = call(c.code, *c.agent);
    ASSERT_EQ(answer.value("code", 0), 200) << c.code << " " << c.agent->userName;
    const auto& list = answer["customerList"];
    // A missing key would read as null here, and null has size 0, so without this check agent03's
    // rows would pass on an answer that has no list at all.
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list.size(), c.count) << c.code << " " << c.agent->userName;
    for (const auto& customer : list) {
      EXPECT_TRUE(customer["customerId"].is_number_integer());
      EXPECT_EQ(customer["userName"].get<std::string>().size(), 11u);
      // The comparison is with the text "1". A customer whose certiType comes as the number 1 does
      // not match it, and its certiCode is not checked here.
      if (customer["certiType"] == "1") {
        EXPECT_TRUE(identityNumberChecks(customer["certiCode"].get<std::string>()))
            << customer["certiCode"];
      }
      // Wrapped in std::string so that the texts are compared and not two pointers.
      if (std::string(c.code) == "5089") {
        EXPECT_TRUE(customer["dividendFee"].is_string());
        EXPECT_TRUE(customer["survivalFee"].is_string());
        EXPECT_TRUE(customer["transSurvFee"].is_string());
        EXPECT_TRUE(std::set<std::string>({"Y", "N", "B"}).count(customer["classify"]));
      }
    }
  }
}

TEST_F(AgentSimCustomersTest, OldCustomersCoverTheSurnamesReadOtherwiseAndAnEqualPair) {
  auto list = call("5074", agent01)["customerList"];
  // A multiset, because two customers share the name 王芳 and a set would count them as one.
  std::multiset<std::string> names;
  for (const auto& c : list) names.insert(c["realName"].get<std::string>());
  EXPECT_TRUE(names.count("单立新"));
  EXPECT_TRUE(names.count("曾晓东"));
  EXPECT_EQ(names.count("王芳"), 2u);
  EXPECT_TRUE(names.count("Linda Wang"));
}

TEST_F(AgentSimCustomersTest, AnAgentDeletesOnlyItsOwnProspects) {
  auto theirs = call("5075", agent02)["customerList"];
  ASSERT_FALSE(theirs.empty());
  // An id that exists but belongs to agent02, so the refusal comes from ownership and not from an
  // unknown number.
  const auto otherId = theirs[0]["customerId"];
  auto refused = call("5078", agent01, {{"customerId", otherId}});
  EXPECT_EQ(refused.value("code", 0), 201);
  EXPECT_EQ(refused.value("message", ""), "该客户不存在");
  // This customer is agent01's own, but from the old customers' list; the deletion code takes
  // prospects only.
  auto old = call("5074", agent01)["customerList"][0]["customerId"];
  EXPECT_EQ(call("5078", agent01, {{"customerId", old}}).value("code", 0), 201);

  // Copied before the deletion, so both size checks below are against the same starting count:
  // from 15, each expects 14, and the repeated deletion must not take a second prospect away.
  auto mine = call("5075", agent01)["customerList"];
  const auto id = mine.back()["customerId"];
  EXPECT_EQ(call("5078", agent01, {{"customerId", id}}).value("code", 0), 200);
  EXPECT_EQ(call("5075", agent01)["customerList"].size(), mine.size() - 1);
  // The same deletion again is a repeat, answered as the first time; asked
  // otherwise, the prospect is no longer there.
  EXPECT_EQ(call("5078", agent01, {{"customerId", id}}).value("code", 0), 200);
  EXPECT_EQ(call("5078", agent01, {{"customerId", id}, {"reason", "again"}}).value("message", ""),
            "该客户不存在");
  EXPECT_EQ(call("5075", agent01)["customerList"].size(), mine.size() - 1);
}

TEST_F(AgentSimCustomersTest, AnAddedProspectIsListedOnceAndIncompleteOnesAreRefused) {
  // An empty certiType is accepted; the keys that must be present are the five in the loop further
  // down.
  nlohmann::json form = {
      {"realName", "温小暖"},     {"gender", "F"},   {"mobileTel", "13912345678"},
      {"birthday", "1991-03-04"}, {"certiType", ""}, {"insertId", "1024"}};
  auto answer = call("5077", agent01, form);
  ASSERT_EQ(answer.value("code", 0), 200) << answer;
  ASSERT_TRUE(answer["customerId"].is_number_integer());
  const auto id = answer["customerId"];
  bool listed = false;
  // Kept in a variable because operator[] returns a reference into the answer. Looping directly
  // over call(...)["customerList"] would leave that reference dangling once the temporary answer
  // is gone.
  const auto prospects = call("5075", agent01)["customerList"];
  for (const auto& c : prospects) listed |= c["customerId"] == id;
  EXPECT_TRUE(listed);
  // The same form again is a repeat, answered as the first time; the same
  // person with another detail is one already there.
  EXPECT_EQ(call("5077", agent01, form), answer);
  auto again = form;
  again["email"] = "wen@example.com";
  EXPECT_EQ(call("5077", agent01, again).value("message", ""), "该客户已存在");
  for (const char* key : {"realName", "gender", "mobileTel", "birthday", "insertId"}) {
    auto missing = form;
    // The new mobile sets this form apart from the person already added, so the refusal expected
    // is for incompleteness. It must be set before the erase: the other way round, the pass for
    // "mobileTel" would put the key back and send a complete form.
    missing["mobileTel"] = "13900000000";
    missing.erase(key);
    EXPECT_EQ(call("5077", agent01, missing).value("message", ""), "客户信息不完整") << key;
  }
  // Complete and with a mobile not used before, so what is left to refuse is the insertId, which
  // names agent02 while agent01 is signed in.
  auto other = form;
  other["insertId"] = "4300000000123";
  other["mobileTel"] = "13900000001";
  EXPECT_EQ(call("5077", agent01, other).value("code", 0), 201);
}

TEST_F(AgentSimCustomersTest, DetailsAnswerOnlyForTheAgentsOwnCustomersOfTheKind) {
  auto old = call("5074", agent01)["customerList"];
  auto targets = call("5089", agent01)["customerList"];
  auto prospects = call("5075", agent01)["customerList"];
  auto detail = call("5096", agent01, {{"customerId", old[0]["customerId"]}, {"isKaiMen", "0"}});
  ASSERT_EQ(detail.value("code", 0), 200);
  EXPECT_EQ(detail["realName"], old[0]["realName"]);
  EXPECT_TRUE(detail.contains("jobName"));
  EXPECT_TRUE(detail.contains("companyName"));
  // One old customer's document type comes as the number 1.
  EXPECT_EQ(call("5096", agent01, {{"customerId", old[2]["customerId"]}})["certiType"], 1);
  // A target customer is found only with isKaiMen "1". The same code without that key answers for
  // old customers, which is why a target's id sent without it stands among the refusals below.
  auto target =
      call("5096", agent01, {{"customerId", targets[1]["customerId"]}, {"isKaiMen", "1"}});
  // The fee must be text: value() with a string default throws if the member is a number.
  EXPECT_EQ(target.value("dividendFee", ""), "0.5");
  EXPECT_EQ(call("5076", agent01, {{"customerId", prospects[0]["customerId"]}}).value("code", 0),
            200);
  struct Refused {
    const char* code;
    nlohmann::json id;
    const DemoAgent* agent;
  };
  // In order: a target asked for without isKaiMen, an old customer under the prospects' code,
  // agent01's customer asked for by agent02, and an id taken from no list. All four get the same
  // message, so the answer does not tell which reason applied.
  const Refused refusals[] = {{"5096", targets[0]["customerId"], &agent01},
                              {"5076", old[0]["customerId"], &agent01},
                              {"5096", old[0]["customerId"], &agent02},
                              {"5096", 1, &agent01}};
  for (const auto& r : refusals) {
    auto answer = call(r.code, *r.agent, {{"customerId", r.id}});
    EXPECT_EQ(answer.value("message", ""), "未查询到客户信息") << r.code << " " << r.id;
  }
}

TEST_F(AgentSimCustomersTest, OneCustomerHasThreePolicies) {
  auto old = call("5074", agent01)["customerList"];
  // Returns a copy of the policy list, since the answer it is taken from ends with the call. A
  // certiType that is not text is sent as "1", because get<std::string> would throw on a number.
  auto ask = [&](const nlohmann::json& c) {
    return call(
        "5097", agent01,
        {{"realName", c["realName"]},
         {"certiType", c["certiType"].is_string() ? c["certiType"].get<std::string>() : "1"},
         {"certiCode", c["certiCode"]}})["policyList"];
  };
  auto policies = ask(old[0]);
  ASSERT_EQ(policies.size(), 3u);
  for (const auto& p : policies) {
    EXPECT_TRUE(p["policyCode"].is_string());
    EXPECT_TRUE(p["validateDate"].is_string());
  }
  EXPECT_TRUE(ask(old[1]).empty());
}

TEST_F(AgentSimCustomersTest, ListedPoliciesHaveTheirDetailUnderTheirSourcesCodeOnly) {
  // The policies the customer book lists: a customer's purchased ones and
  // those of the older list's people.
  const auto holder = call("5074", agent01)["customerList"][0];
  auto listed = call("5097", agent01,
                     {{"realName", holder["realName"]},
                      {"certiType", "1"},
                      {"certiCode", holder["certiCode"]}})["policyList"];
  // Each older list has its own code for a person's policies: "5008" goes with "5004" and "5052"
  // with "5053". The person's userId is sent as customerId.
  for (const char* code : {"5008", "5052"}) {
    const auto people = call(code, agent01, {{"pageNo", "1"}})["customerList"];
    for (const auto& person : people) {
      auto answer = call(std::string(code) == "5008" ? "5004" : "5053", agent01,
                         {{"customerId", person["userId"]}});
      for (const auto& p : answer["policyListResponseVO"]["policyList"]) listed.push_back(p);
    }
  }
  std::set<std::string> sources;
  for (const auto& policy : listed) {
    const std::string source = policy["sourceId"];
    sources.insert(source);
    const nlohmann::json body = {{"policyCode", policy["policyCode"]}};
    SCOPED_TRACE(body.dump());
    auto own = call(source == "10000" ? "5049" : "5050", agent01, body);
    ASSERT_EQ(own.value("code", 0), 200);
    const auto& groups = own["rowGroup"];
    // Must stop the test, not just record a failure: groups is a const reference, and indexing a
    // const JSON array past its end is undefined.
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(groups[0]["groupTitle"], "保单信息");
    EXPECT_EQ(groups[0]["rows"][0]["rowValue"], policy["policyCode"]);
    EXPECT_EQ(groups.size(), source == "10001" ? 4u : 3u);
    // The same body under the other source's code. The policy exists and belongs to this agent,
    // yet it must not be found there.
    auto other = call(source == "10000" ? "5050" : "5049", agent01, body);
    EXPECT_EQ(other.value("message", ""), "未查询到保单信息");
    EXPECT_EQ(call(source == "10000" ? "5049" : "5050", agent02, body).value("message", ""),
              "未查询到保单信息");
  }
  // Proves that the loop met policies of both sources; with nothing listed, the checks inside it
  // would pass without running.
  EXPECT_EQ(sources, (std::set<std::string>{"10000", "10001"}));
  EXPECT_EQ(call("5049", agent01, {{"policyCode", "P0000000000000"}}).value("message", ""),
            "未查询到保单信息");
}

TEST_F(AgentSimCustomersTest, OlderListsPageAndTheirPeopleHavePoliciesAndFavourites) {
  struct Case {
    const char* code;
    const DemoAgent* agent;
    int64_t total;
  };
  for (const auto& c :
       {Case{"5008", &agent01, 25}, Case{"5052", &agent01, 13}, Case{"5008", &agent03, 0}}) {
    size_t seen = 0;
    // Pages past the end must answer 200 with the same totalCount and add no rows, or the sum of
    // the four pages would exceed the total.
    for (int page = 1; page <= 4; ++page) {
      auto answer = call(c.code, *c.agent, {{"pageNo", std::to_string(page)}});
      ASSERT_EQ(answer.value("code", 0), 200);
      // The default of -1 makes a missing totalCount fail even for agent03, whose expected total
      // is 0.
      EXPECT_EQ(answer.value("totalCount", -1), c.total);
      seen += answer["customerList"].size();
    }
    EXPECT_EQ(seen, static_cast<size_t>(c.total)) << c.code;
  }
  auto online = call("5052", agent01, {{"pageNo", "1"}})["customerList"];
  EXPECT_TRUE(online[2]["premSum"].is_null());
  // Asked with contains(), as operator[] on this non-const object would insert the missing key as
  // null.
  EXPECT_FALSE(online[4].contains("birthday"));

  auto first = call("5008", agent01, {{"pageNo", "1"}})["customerList"][0]["userId"];
  size_t favourites = 0;
  for (int page = 1; page <= 4; ++page) {
    auto answer = call("5025", agent01, {{"customerId", first}, {"pageNo", std::to_string(page)}});
    EXPECT_EQ(answer.value("totalCount", -1), 23);
    favourites += answer["productList"].size();
  }
  EXPECT_EQ(favourites, 23u);
  auto policies = call("5004", agent01, {{"customerId", online[0]["userId"]}});
  EXPECT_EQ(policies.value("message", ""), "未查询到客户信息")
      << "an online customer is no recommended person";
  auto own = call("5053", agent01, {{"customerId", online[0]["userId"]}});
  ASSERT_EQ(own.value("code", 0), 200);
  EXPECT_TRUE(own["policyListResponseVO"]["policyList"].is_array());
  // The person is on agent01's list, so agent02 is refused.
  EXPECT_EQ(call("5004", agent02, {{"customerId", first}}).value("code", 0), 201);
}

TEST_F(AgentSimCustomersTest, ListsNeedASignedInAgent) {
  // The userId is agent01's real one, so only the password can cause the refusal.
  const DemoAgent wrong{"agent01", "bad", "1024"};
  EXPECT_EQ(call("5074", wrong).value("code", 0), 201);
}

}  // namespace
}  // namespace simtest
