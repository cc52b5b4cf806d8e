#include "message_store.h"
#include "services/services.h"

namespace agentsim {

// "5065": the agent's unread message count: the sum over the message store,
// or the agent's own figure when the store holds none of the agent's.
nlohmann::json unreadCount(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const auto unread = unreadTotal(db, agent->agentId, agent->unreadCount);
  if (!unread) return refused(kReadFailed);
  return accepted({{"agentMessageCount", *unread}});
}

}  // namespace agentsim
