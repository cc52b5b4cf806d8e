#include "calculable_products.h"
#include "services/services.h"

namespace agentsim {

// "5042": the products a premium trial can be run for, grouped by type code.
nlohmann::json calculableProducts(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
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
  return accepted({{"listProduct", std::move(groups)}});
}

}  // namespace agentsim
