#include "services/message_changes.h"

namespace agentsim {

// "5040": takes messages out of the agent's favourites ("messageIds"), all or none.
nlohmann::json uncollectMessages(SimDatabase& db, const ServiceCall& call) {
  return changeMessagesOf(db, call, MessageChange::kUncollect);
}

}  // namespace agentsim
