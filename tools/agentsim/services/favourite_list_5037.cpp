#include "message_store.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5037": one page of the agent's favourite messages, in the order collected.
nlohmann::json favouriteList(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto page = favouritePage(db, agent->agentId,
                            service::integerValue(service::member(call.body, "pageNo")));
  if (page.readFailed) return refused(kReadFailed);
  return accepted(
      {{"totalCount", std::to_string(page.totalCount)}, {"messageList", page.messages}});
}

}  // namespace agentsim
