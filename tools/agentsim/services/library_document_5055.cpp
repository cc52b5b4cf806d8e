#include "library_documents.h"
#include "services/services.h"

namespace agentsim {

// "5055": one library document with its body, attachments and the agent's mark.
nlohmann::json libraryDocumentDetail(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto document = libraryDocument(db, agent->agentId, bodyText(call, "docsId"));
  if (document.readFailed) return refused(kReadFailed);
  if (!document.doc) return refused("资料不存在");
  return accepted({{"doc", std::move(*document.doc)}});
}

}  // namespace agentsim
