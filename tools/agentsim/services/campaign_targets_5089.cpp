#include "customers.h"
#include "services/services.h"

namespace agentsim {

// "5089": the calling agent's campaign target customers.
nlohmann::json targetList(SimDatabase& db, const ServiceCall& call) {
  return customerListAnswer(db, call, CustomerKind::kTarget);
}

}  // namespace agentsim
