#include "services/services.h"

namespace agentsim {

// "5002": the signed-in agent's own record.
nlohmann::json personalInfo(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  // 1985-06-15 00:00 UTC, in milliseconds.
  constexpr int64_t kBirthday = 487641600000;
  return accepted({{"agentVO",
                    {{"agentId", agent->agentId},
                     {"agentCode", agent->agentCode},
                     {"agentRealName", agent->realName},
                     {"gender", agent->agentId % 2 == 0 ? "M" : "F"},
                     {"birthday", kBirthday},
                     {"certiType", 1},
                     {"certiCode", "110101198506150000"},
                     {"organName", "北京分公司"},
                     {"deptName", "个险一部"},
                     {"phone", "13800000000"},
                     {"email", agent->userName + "@example.com"}}}});
}

}  // namespace agentsim
