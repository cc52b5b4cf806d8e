#include "library_documents.h"
#include "services/services.h"

namespace agentsim {

// "5056": marks a library document as the agent's favourite, or takes the mark away.
nlohmann::json toggleFavouriteDocumentService(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto marked = toggleFavouriteDocument(db, agent->agentId, bodyText(call, "docsId"));
  if (!marked) return refused("资料不存在");
  return accepted({{"collect", *marked ? 1 : 0}});
}

}  // namespace agentsim
