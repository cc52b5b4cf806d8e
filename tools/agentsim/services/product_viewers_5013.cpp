/*
 * Asks the catalogue for one page of a product's viewers, limited to the signed-in agent, and
 * returns the rows without a total count.
 */
#include "gift_cards.h"
#include "product_catalogue.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5013": the agent's customers who viewed the product, 10 a page.
nlohmann::json productViewers(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  constexpr int64_t kPageSize = 10;
  const int64_t id = service::integerValue(service::member(call.body, "productId"));
  // The page is cut inside this call, from the requested page and the size of 10.
  auto viewers = productViewersPage(db, id, agent->agentId, requestedPage(call), kPageSize);
  if (!viewers) return refused(kReadFailed);
  return accepted({{"userViewList", std::move(*viewers)}});
}

}  // namespace agentsim
