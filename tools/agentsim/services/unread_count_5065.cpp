#include "services/services.h"

namespace agentsim {

// "5065": the agent's unread message count.
nlohmann::json unreadCount(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  return accepted({{"agentMessageCount", agent->unreadCount}});
}

}  // namespace agentsim
