#include "customers.h"
#include "services/services.h"

namespace agentsim {

// "5076": the detail of one of the calling agent's prospects.
nlohmann::json prospectDetail(SimDatabase& db, const ServiceCall& call) {
  return customerDetailAnswer(db, call, CustomerKind::kProspect);
}

}  // namespace agentsim
