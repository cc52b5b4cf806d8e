#include "calculable_products.h"
#include "commission_figures.h"
#include "services/services.h"

namespace agentsim {

// "5042": the products a premium trial can be run for, grouped by type code.
// Each group also says what it brought the agent in the latest month paid
// ("afterTaxPay", "payState"), as the commission product screen shows it.
nlohmann::json calculableProducts(SimDatabase& db, const ServiceCall& call) {
  const auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const auto products = calcProducts(db, "trial");
  if (!products) return refused(kReadFailed);
  nlohmann::json groups = nlohmann::json::array();
  for (const auto& product : *products) {
    if (groups.empty() || groups.back()["productTypeCode"] != product.typeCode)
      groups.push_back(
          {{"productTypeCode", product.typeCode}, {"listCbsProduct", nlohmann::json::array()}});
    groups.back()["listCbsProduct"].push_back({{"productId", product.productId},
                                               {"productName", product.name},
                                               {"isPremToIns", product.isPremToIns}});
  }
  std::vector<std::string> codes;
  for (const auto& group : groups) codes.push_back(group["productTypeCode"]);
  const auto payouts = groupPayouts(agent->agentId, codes);
  for (size_t i = 0; i < payouts.size(); ++i) {
    groups[i]["afterTaxPay"] = payouts[i].afterTaxPay;
    groups[i]["payState"] = payouts[i].state;
  }
  return accepted({{"listProduct", std::move(groups)}});
}

}  // namespace agentsim
