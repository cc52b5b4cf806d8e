#include "sim_suite.h"

namespace simtest {

void SimSuite::SetUpTestSuite() {
  sim_ = testenv::AgentSim::start().release();
  if (!sim_) return;
  auto session =
      authenticate(sim_->mainUrl(), {{"factoryOwner", "apple"}, {"deviceNo", "D-SUITE"}});
  if (!session) return;
  session_ = *session;
  exchange(sim_->mainUrl(), "5001",
           {{"userName", "agent01"}, {"password", kAgent01.password}, {"deviceKey", session_.key}},
           session_);
}

void SimSuite::TearDownTestSuite() {
  delete sim_;
  sim_ = nullptr;
  session_ = {};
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
  return exchange(sim_->mainUrl(), code, body, session_).answer.value_or(nullptr);
}

}  // namespace simtest
