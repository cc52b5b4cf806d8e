#include "calculable_products.h"
#include "services/services.h"

namespace agentsim {

// "5080": the products that can be pre-collected, as cards, each priced at
// a premium its form accepts.
nlohmann::json precollectProducts(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  const auto products = calcProducts(db, "precollect");
  if (!products) return refused(kReadFailed);
  nlohmann::json cards = nlohmann::json::array();
  for (const auto& product : *products) {
    nlohmann::json card = {{"productId", product.productId},
                           {"productName", product.name},
                           {"isPremToIns", product.isPremToIns},
                           {"slogan", product.slogan}};
    if (const std::string price = cardPrice(product); !price.empty()) card["premDesc"] = price;
    cards.push_back(std::move(card));
  }
  return accepted({{"listCbsProduct", std::move(cards)}});
}

}  // namespace agentsim
