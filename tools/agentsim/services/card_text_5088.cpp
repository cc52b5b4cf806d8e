#include "news_store.h"
#include "services/services.h"

namespace agentsim {

// "5088": keeps the agent's text of a greeting card under a new id, which
// the card's page takes as "modifyId".
nlohmann::json saveCardTextOf(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto id =
      saveCardText(db, agent->agentId, bodyText(call, "cardId"), bodyText(call, "cardContent"));
  if (!id) return refused("贺卡不存在");
  return accepted({{"id", *id}});
}

}  // namespace agentsim
