/*
 * Answers one promotion by its id for a signed-in agent, reading the row first and the products
 * only when the row's flag asks for them; the agent is checked but does not narrow what is read.
 */
#include "product_catalogue.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5020": a promotion with its description and, for those that have one,
// its product list (possibly empty).
nlohmann::json promotionDetail(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "promotionsId"));
  auto row = db.queryRow(
      "SELECT promotion_id, title, description, has_products FROM promotions"
      " WHERE promotion_id = ?",
      {id});
  if (!row) return refused("活动不存在");
  nlohmann::json answer = {{"id", integerOf((*row)[0])},
                           {"promotionsId", std::to_string(integerOf((*row)[0]))},
                           {"title", textOf((*row)[1])},
                           {"description", textOf((*row)[2])}};
  // A has_products of 0 leaves "productList" out of the answer, while any other value sends the
  // member, even with no products in it.
  if (integerOf((*row)[3]) != 0) {
    auto products = productsWhere(db, "promotion_id", id);
    if (!products) return refused(kReadFailed);
    answer["productList"] = std::move(*products);
  }
  return accepted(answer);
}

}  // namespace agentsim
