// agentsim's fault switches, as the HTTP client and codec see them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sim_exchange.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

using platform::HttpError;

const nlohmann::json kFaultsDevice = {{"factoryOwner", "apple"}, {"deviceNo", "D-0002"}};

class AgentSimFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = testenv::AgentSim::start();
    ASSERT_TRUE(sim_);
    auto session = authenticate(sim_->mainUrl(), kFaultsDevice);
    ASSERT_TRUE(session.has_value());
    session_ = *session;
    ASSERT_EQ(signIn(sim_->mainUrl(), session_, "agent01", "123456"), 200);
  }

  Exchange unread(const ExchangeOptions& options = {}) {
    return exchange(sim_->mainUrl(), "5065", {{"userId", "1024"}, {"password", "123456"}}, session_,
                    options);
  }

  std::unique_ptr<testenv::AgentSim> sim_;
  Session session_;
};

TEST_F(AgentSimFaults, AnswerFaults) {
  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "5065"}, {"fault", "refuse"}, {"message", "暂停服务"}}));
  auto refused = unread();
  ASSERT_TRUE(refused.answer.has_value());
  EXPECT_EQ((*refused.answer)["code"], 201);
  EXPECT_EQ((*refused.answer)["message"], "暂停服务");

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "code"}, {"code", 503}}));
  EXPECT_EQ((*unread().answer)["code"], 503);

  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "5065"}, {"fault", "nobody"}, {"message", "维护中"}}));
  auto noBody = unread();
  ASSERT_TRUE(noBody.envelope.has_value());
  EXPECT_FALSE(noBody.envelope->contains("body"));
  EXPECT_EQ((*noBody.envelope)["header"]["message"], "维护中");

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "html"}}));
  auto html = unread();
  ASSERT_TRUE(html.request->isFinished());
  EXPECT_FALSE(html.envelope.has_value()) << "an HTML page is not JSON";

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "garbage"}}));
  auto garbage = unread();
  ASSERT_TRUE(garbage.envelope.has_value());
  EXPECT_TRUE((*garbage.envelope)["body"].contains("result"));
  EXPECT_FALSE(garbage.answer.has_value());

  ASSERT_TRUE(sim_->clearFaults());
  EXPECT_EQ((*unread().answer)["code"], 200);
}

TEST_F(AgentSimFaults, StallOutlastsTheClientsTimeOutAndDropFailsTheTransport) {
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "stall"}, {"seconds", 3}}));
  auto stalled = unread({.timeout = 0.3});
  ASSERT_TRUE(stalled.ended);
  EXPECT_EQ(stalled.request->error(), HttpError::kTimedOut);

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "drop"}}));
  auto dropped = unread();
  ASSERT_TRUE(dropped.ended);
  EXPECT_EQ(dropped.request->error(), HttpError::kConnection);
}

TEST_F(AgentSimFaults, CountedFaultsAndTheWildcard) {
  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "*"}, {"fault", "code"}, {"code", 500}, {"times", 1}}));
  EXPECT_EQ((*unread().answer)["code"], 500);
  EXPECT_EQ((*unread().answer)["code"], 200);
  EXPECT_FALSE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "explode"}}));
  EXPECT_FALSE(sim_->setFault({{"fault", "html"}}));
}

TEST(AgentSimFaultSwitches, CommandLineAndEnvironment) {
  setenv("AGENTSIM_FAULTS", "5001=refuse:停用", 1);
  auto sim = testenv::AgentSim::start({"--fault", "5065=code:503"});
  unsetenv("AGENTSIM_FAULTS");
  ASSERT_TRUE(sim);
  auto auth = exchange(sim->mainUrl(), "0000", kFaultsDevice);
  ASSERT_TRUE(auth.answer.has_value());
  const Session session{(*auth.answer)["appToken"], (*auth.answer)["key"]};
  auto signIn =
      exchange(sim->mainUrl(), "5001", {{"userName", "agent01"}, {"password", "123456"}}, session);
  EXPECT_EQ((*signIn.answer)["code"], 201);
  EXPECT_EQ((*signIn.answer)["message"], "停用");
  auto unread =
      exchange(sim->mainUrl(), "5065", {{"userId", "1024"}, {"password", "123456"}}, session);
  EXPECT_EQ((*unread.answer)["code"], 503);
}

}  // namespace
}  // namespace simtest
