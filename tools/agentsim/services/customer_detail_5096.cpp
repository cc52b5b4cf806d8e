#include "customers.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5096": the detail of one of the calling agent's old customers, or of a
// campaign target when "isKaiMen" is "1".
nlohmann::json customerDetail(SimDatabase& db, const ServiceCall& call) {
  const bool target = bodyText(call, "isKaiMen") == "1";
  return customerDetailAnswer(db, call, target ? CustomerKind::kTarget : CustomerKind::kOld);
}

}  // namespace agentsim
