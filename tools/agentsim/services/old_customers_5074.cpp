#include "customers.h"
#include "services/services.h"

namespace agentsim {

// "5074": the calling agent's old customers.
nlohmann::json oldCustomerList(SimDatabase& db, const ServiceCall& call) {
  return customerListAnswer(db, call, CustomerKind::kOld);
}

}  // namespace agentsim
