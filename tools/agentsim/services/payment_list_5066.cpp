#include "inquiry_data.h"
#include "payment_data.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5066": a page of the agent's policies with their payment state, own or
// associated business by "isPerson"; the page number is "pageNO".
nlohmann::json paymentList(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  if (trimmedText(bodyText(call, "agentCode")) != agent->agentCode)
    return refused("无权查询该业务员的业务");
  const auto policies =
      paymentPoliciesOf(db, agent->agentId, readsTrue(service::member(call.body, "isPerson")));
  if (!policies) return refused(kReadFailed);
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& policy : *policies) rows.push_back(paymentRowOf(policy));
  return pageOf(rows, service::member(call.body, "pageNO"), "paymentList");
}

}  // namespace agentsim
