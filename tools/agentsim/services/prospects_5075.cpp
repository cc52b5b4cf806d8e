#include "customers.h"
#include "services/services.h"

namespace agentsim {

// "5075": the calling agent's prospective customers.
nlohmann::json prospectList(SimDatabase& db, const ServiceCall& call) {
  return customerListAnswer(db, call, CustomerKind::kProspect);
}

}  // namespace agentsim
