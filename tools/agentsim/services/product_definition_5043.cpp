/*
 * Looks up a calculable product by the id in the body and answers with its parameter definition.
 */
#include "calculable_products.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5043": the parameter definition of a calculable product.
nlohmann::json productDefinition(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  const std::string id = bodyText(call, "productId");
  auto product = findCalcProduct(db, service::integerValue(nlohmann::json(id)));
  // The id must match its printed form exactly: "012" is refused even if it was read as 12.
  if (!product || std::to_string(product->productId) != id) return refused("该产品暂不支持测算");
  // Calls the overload that takes a product, not this service function.
  return accepted(productDefinition(*product));
}

}  // namespace agentsim
