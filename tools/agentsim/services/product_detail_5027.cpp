#include "product_catalogue.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5027": the product's detail page and the agent's customers who keep it.
nlohmann::json productDetail(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "productId"));
  if (!productJson(db, id)) return refused("产品不存在");
  auto rows = db.query(
      "SELECT user_id, user_name, real_name, view_time FROM product_customers"
      " WHERE product_id = ? AND agent_id = ? AND favourite = 1 ORDER BY user_id",
      {id, agent->agentId});
  nlohmann::json favourites = nlohmann::json::array();
  for (const auto& r : rows.value_or(std::vector<SqlRow>{}))
    favourites.push_back({{"userId", integerOf(r[0])},
                          {"userName", textOf(r[1])},
                          {"realName", textOf(r[2])},
                          {"viewTime", textOf(r[3])}});
  return accepted({{"productId", id},
                   {"detailUrl", "/product/detail?productId=" + std::to_string(id)},
                   {"recordVOs", favourites}});
}

}  // namespace agentsim
