#include "calculable_products.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5044": the premium of a filled parameter definition, checked again
// against the product's own rules.
nlohmann::json premiumTrial(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  const auto& define = service::member(call.body, "cbsProductDefineVO");
  const std::string id = service::textValue(service::member(define, "productId"));
  auto product = findCalcProduct(db, service::integerValue(nlohmann::json(id)));
  if (!product || std::to_string(product->productId) != id) return refused("该产品暂不支持测算");
  auto result = calculatePremium(*product, define);
  if (!result.answer) return refused(result.error);
  return accepted(*result.answer);
}

}  // namespace agentsim
