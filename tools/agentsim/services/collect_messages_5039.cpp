#include "services/message_changes.h"

namespace agentsim {

// "5039": adds the agent's messages to the favourites ("messageIds"), all or none.
nlohmann::json collectMessages(SimDatabase& db, const ServiceCall& call) {
  return changeMessagesOf(db, call, MessageChange::kCollect);
}

}  // namespace agentsim
