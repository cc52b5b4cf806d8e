/*
 * Answers with the address of a product's page and the records of those who keep the product,
 * looked up for the signed-in agent.
 */
#include "product_catalogue.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5027": the product's detail page and the agent's customers who keep it.
nlohmann::json productDetail(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "productId"));
  // The product's data serves only as a test that the id exists; none of it is sent.
  if (!productJson(db, id)) return refused("产品不存在");
  auto keepers = productFavourites(db, id, agent->agentId);
  if (!keepers) return refused(kReadFailed);
  return accepted({{"productId", id},
                   {"detailUrl", "/product/detail?productId=" + std::to_string(id)},
                   {"recordVOs", std::move(*keepers)}});
}

}  // namespace agentsim
