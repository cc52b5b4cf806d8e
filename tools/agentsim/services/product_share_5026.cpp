/*
 * Builds one line of text from a product's name and a relative address that carries its id, for a
 * signed-in agent.
 */
#include "product_catalogue.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5026": the text that shares the product: its name and address.
nlohmann::json productShare(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "productId"));
  auto product = productJson(db, id);
  if (!product) return refused("产品不存在");
  // The name has to be a JSON string, since get throws on another type. Id 12 ends the text with
  // "productId=12".
  return accepted({{"shareContent", "推荐您了解" + (*product)["name"].get<std::string>() +
                                        "：/vek/product/detail?productId=" + std::to_string(id)}});
}

}  // namespace agentsim
