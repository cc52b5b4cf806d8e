#include <cstdio>

#include "demo_world.h"
#include "services/services.h"

namespace agentsim {

// "5002": the signed-in agent's own record.
nlohmann::json personalInfo(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  // 1985-06-15 00:00 UTC, in milliseconds.
  constexpr int64_t kBirthday = 487641600000;
  // Each agent is a person of his own: an ID number of 北京东城区 that holds
  // his birth date and sex, and his own mobile.
  static const DemoCity kDongcheng = {"北京", "010", "110101"};
  const bool male = agent->agentId % 2 == 0;
  char mobile[16];
  std::snprintf(mobile, sizeof mobile, "1380000%04lld",
                static_cast<long long>(agent->agentId % 10000));
  return accepted(
      {{"agentVO",
        {{"agentId", agent->agentId},
         {"agentCode", agent->agentCode},
         {"agentRealName", agent->realName},
         {"gender", male ? "M" : "F"},
         {"birthday", kBirthday},
         {"certiType", 1},
         {"certiCode", residentIdNumber(kDongcheng, "1985-06-15",
                                        static_cast<int>(agent->agentId % 400) * 2, male)},
         {"organName", "北京分公司"},
         {"deptName", "个险一部"},
         {"phone", std::string(mobile)},
         {"email", agent->userName + "@example.com"}}}});
}

}  // namespace agentsim
