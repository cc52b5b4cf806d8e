#include "library_documents.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5054": one page of a library category or sub-category; a category's own
// code also names its sub-categories.
nlohmann::json libraryDocuments(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  auto page = libraryPage(db, bodyText(call, "docsType"),
                          service::integerValue(service::member(call.body, "pageNo")));
  if (!page) return refused("资料类别不存在");
  if (page->readFailed) return refused(kReadFailed);
  return accepted({{"docsList", page->documents},
                   {"pageSize", kLibraryPageSize},
                   {"totalCount", page->totalCount},
                   {"childTypeList", page->childTypes}});
}

}  // namespace agentsim
