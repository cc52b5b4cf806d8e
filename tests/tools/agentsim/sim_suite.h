#pragma once

// One agentsim for a whole test suite, spoken to as the application does:
// started once, authenticated once ("0000") and signed in as agent01.
//
//   class MySuite : public simtest::SimSuite {};
//   TEST_F(MySuite, Case) { auto answer = call("5065", {}); ... }

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_exchange.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {

// A demo agent as requests name it ("userId" and "password") and as it
// signs in ("userName").
struct DemoCaller {
  const char* userId;
  const char* password;
  const char* userName;
};
inline constexpr DemoCaller kAgent01{"1024", "123456", "agent01"};
inline constexpr DemoCaller kAgent02{"4300000000123", "654321", "agent02"};
inline constexpr DemoCaller kAgent03{"3001", "111111", "agent03"};
inline constexpr DemoCaller kAgent04{"5002", "222222", "agent04"};

class SimSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // Starts the suite's agentsim with these arguments (e.g. {"--clock", T})
  // and signs agent01 in: a suite's own SetUpTestSuite may call it instead.
  static void startSim(const std::vector<std::string>& args);
  void SetUp() override;

  // The decoded answer to a request of the caller (null when none came).
  static nlohmann::json call(const std::string& code, nlohmann::json body,
                             DemoCaller who = kAgent01);
  // The same with the caller named by its id and password. A demo agent's
  // requests go with a token that agent signed in with (as the application's
  // do); any other id with agent01's.
  static nlohmann::json call(const std::string& code, nlohmann::json body,
                             const std::string& userId, const std::string& password);
  // A new token signed in as the agent (empty when it failed).
  static Session signedInSession(const DemoCaller& who);

  static inline testenv::AgentSim* sim_ = nullptr;
  static inline Session session_;                               // agent01's
  static inline std::map<std::string, Session> otherSessions_;  // by user id
};

}  // namespace simtest
