#include "calculable_products.h"
#include "services/services.h"

namespace agentsim {

// "5080": the products that can be pre-collected, as cards.
nlohmann::json precollectProducts(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  nlohmann::json cards = nlohmann::json::array();
  for (const auto& product : calcProducts(db, "precollect")) {
    nlohmann::json card = {{"productId", product.productId},
                           {"productName", product.name},
                           {"isPremToIns", product.isPremToIns},
                           {"slogan", product.slogan}};
    if (!product.premDesc.empty()) card["premDesc"] = product.premDesc;
    cards.push_back(std::move(card));
  }
  return accepted({{"listCbsProduct", std::move(cards)}});
}

}  // namespace agentsim
