/*
 * Deletes by customer number under the signed-in agent's id, after checking the kind of value
 * sent.
 */
#include "customers.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5078": deletes one of the calling agent's own prospects.
nlohmann::json deleteProspectCustomer(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const auto& id = service::member(call.body, "customerId");
  // An integer or a text may carry the number; a fraction, boolean or object is refused before
  // conversion.
  if (!id.is_number_integer() && !id.is_string()) return refused("该客户不存在");
  if (!deleteProspect(db, agent->agentId, service::integerValue(id)))
    return refused("该客户不存在");
  return accepted();
}

}  // namespace agentsim
