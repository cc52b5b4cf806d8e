#pragma once

#include "message_store.h"
#include "services/services.h"

namespace agentsim {

// The answer of "5038", "5039" or "5040": the change applied to the body's
// "messageIds" of the signed-in agent, or refused ("该消息不存在") when one
// of them is not the agent's.
nlohmann::json changeMessagesOf(SimDatabase& db, const ServiceCall& call, MessageChange change);

}  // namespace agentsim
