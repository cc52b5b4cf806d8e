#include "services/message_changes.h"

namespace agentsim {

// "5038": deletes the agent's messages ("messageIds"), all or none.
nlohmann::json deleteMessages(SimDatabase& db, const ServiceCall& call) {
  return changeMessagesOf(db, call, MessageChange::kDelete);
}

}  // namespace agentsim
