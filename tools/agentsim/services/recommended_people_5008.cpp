#include "people.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5008": the people the calling agent recommended, a page of 10 by "pageNo".
nlohmann::json recommendedPeople(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto page = peoplePage(db, agent->agentId, PersonKind::kRecommended,
                         service::integerValue(service::member(call.body, "pageNo")));
  if (!page) return refused(kReadFailed);
  return accepted(std::move(*page));
}

}  // namespace agentsim
