/*
 * Turns the body's message type and page number into a query of the message store for the
 * signed-in agent, and wraps the page that comes back.
 */
#include "message_store.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5036": one page of the agent's messages of a type or category.
nlohmann::json messageList(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string type = bodyText(call, "messageType");
  if (type.empty()) return refused("消息类型不能为空");
  auto page = messagePage(db, agent->agentId, type,
                          service::integerValue(service::member(call.body, "pageNo")));
  if (page.readFailed) return refused(kReadFailed);
  // The total goes out as text, not as a number.
  return accepted(
      {{"totalCount", std::to_string(page.totalCount)}, {"messageList", page.messages}});
}

}  // namespace agentsim
