#include "message_store.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5041": one of the agent's messages, with its attachments, as a list of
// one; opening it marks it read.
nlohmann::json pushedMessage(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "messageId"));
  auto message = openMessage(db, agent->agentId, id);
  if (!message) return refused("该消息不存在");
  auto answer = accepted({{"totalCount", 1}, {"messageList", nlohmann::json::array({*message})}});
  answer["code"] = "200";  // this service sends its code as a text
  return answer;
}

}  // namespace agentsim
