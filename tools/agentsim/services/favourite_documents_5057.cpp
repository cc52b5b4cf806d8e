/*
 * Reads the asked page for the signed-in agent and returns it with the page size and total, from
 * which the caller can work out the number of pages.
 */
#include "library_documents.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5057": one page of the agent's favourite library documents.
nlohmann::json favouriteDocuments(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto page = favouriteDocumentsPage(db, agent->agentId,
                                     service::integerValue(service::member(call.body, "pageNo")));
  // A failed read is refused rather than shown as an empty list.
  if (page.readFailed) return refused(kReadFailed);
  return accepted({{"docsList", page.documents},
                   {"pageSize", kLibraryPageSize},
                   {"totalCount", page.totalCount}});
}

}  // namespace agentsim
