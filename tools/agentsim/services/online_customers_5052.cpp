#include "people.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5052": the online customers of the calling agent, a page of 10 by "pageNo".
nlohmann::json onlineCustomers(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto page = peoplePage(db, agent->agentId, PersonKind::kOnline,
                         service::integerValue(service::member(call.body, "pageNo")));
  if (!page) return refused(kReadFailed);
  return accepted(std::move(*page));
}

}  // namespace agentsim
