/*
 * Passes the type named in the body to the catalogue as a filter value and returns the products it
 * finds under one key.
 */
#include "product_catalogue.h"
#include "services/services.h"

namespace agentsim {

// "5012": the products of the type "productTypeId".
nlohmann::json productList(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  auto products = productsWhere(db, "type", SqlValue(bodyText(call, "productTypeId")));
  if (!products) return refused(kReadFailed);
  return accepted({{"productList", std::move(*products)}});
}

}  // namespace agentsim
