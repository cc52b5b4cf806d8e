#include "gift_cards.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5013": the agent's customers who viewed the product, 10 a page.
nlohmann::json productViewers(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  constexpr int64_t kPageSize = 10;
  const int64_t id = service::integerValue(service::member(call.body, "productId"));
  auto rows = db.query(
      "SELECT user_id, user_name, real_name, view_time FROM product_customers"
      " WHERE product_id = ? AND agent_id = ? ORDER BY user_id LIMIT ? OFFSET ?",
      {id, agent->agentId, kPageSize, (requestedPage(call) - 1) * kPageSize});
  nlohmann::json viewers = nlohmann::json::array();
  for (const auto& r : rows.value_or(std::vector<SqlRow>{}))
    viewers.push_back({{"userId", integerOf(r[0])},
                       {"userName", textOf(r[1])},
                       {"realName", textOf(r[2])},
                       {"viewTime", textOf(r[3])}});
  return accepted({{"userViewList", viewers}});
}

}  // namespace agentsim
