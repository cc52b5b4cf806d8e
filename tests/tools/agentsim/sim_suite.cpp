/*
 * Shares one agentsim process and its sign-ins among the tests of a suite through static members.
 * startSim fills them, SetUp checks them before each test, so a failed start fails the tests
 * rather than crashing them, and TearDownTestSuite empties them for the next suite. call chooses
 * the session by user id and signs the other demo agents in at their first request.
 */
#include "sim_suite.h"

namespace simtest {

void SimSuite::SetUpTestSuite() {
  startSim({});
}

void SimSuite::startSim(const std::vector<std::string>& args) {
  sim_ = testenv::AgentSim::start(args).release();
  if (sim_) session_ = signedInSession(kAgent01);
}

Session SimSuite::signedInSession(const DemoCaller& who) {
  auto session = authenticate(
      sim_->mainUrl(), {{"factoryOwner", "apple"}, {"deviceNo", std::string("D-") + who.userName}});
  if (!session || signIn(sim_->mainUrl(), *session, who.userName, who.password) != 200) return {};
  return *session;
}

void SimSuite::TearDownTestSuite() {
  delete sim_;
  sim_ = nullptr;
  session_ = {};
  otherSessions_.clear();
}

void SimSuite::SetUp() {
  ASSERT_TRUE(sim_) << "agentsim did not start: " << testenv::AgentSim::executable();
  ASSERT_FALSE(session_.appToken.empty()) << "agentsim issued no app token";
}

nlohmann::json SimSuite::call(const std::string& code, nlohmann::json body, DemoCaller who) {
  return call(code, std::move(body), who.userId, who.password);
}

nlohmann::json SimSuite::call(const std::string& code, nlohmann::json body,
                              const std::string& userId, const std::string& password) {
  body["userId"] = userId;
  body["password"] = password;
  const Session* session = &session_;
  for (const DemoCaller& other : {kAgent02, kAgent03, kAgent04}) {
    if (userId != other.userId) continue;
    auto& signedIn = otherSessions_[userId];
    // A failed sign-in leaves an empty session in the map, so the agent's next call tries again.
    if (signedIn.appToken.empty()) signedIn = signedInSession(other);
    session = &signedIn;
  }
  return exchange(sim_->mainUrl(), code, body, *session).answer.value_or(nullptr);
}

}  // namespace simtest
