/*
 * Reads one page of orders straight from the gift_orders table and turns each row into the
 * answer's form. The page comes from the request, the agent from the sign-in. The paid flag yields
 * both the state code and its label.
 */
#include "gift_cards.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "sim_clock.h"

namespace agentsim {

// "5033": the agent's orders of the configuration "couponConfigId", newest
// (the last made) first, 5 a page; a seeded order's time is read on the
// clock now.
nlohmann::json giftOrders(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  constexpr int64_t kPageSize = 5;
  const int64_t configId = service::integerValue(service::member(call.body, "couponConfigId"));
  // Order ids are handed out as the highest so far plus one, so descending id means last made
  // first. Page 2 skips (2 - 1) * 5 = 5 rows and shows the sixth to the tenth.
  auto rows = db.query(
      "SELECT agent_id, amount, count, coupon_config_id, order_id, order_no, paid, submit_time"
      " FROM gift_orders WHERE agent_id = ? AND coupon_config_id = ?"
      " ORDER BY order_id DESC LIMIT ? OFFSET ?",
      {agent->agentId, configId, kPageSize, (requestedPage(call) - 1) * kPageSize});
  // Only a failed query is refused; an agent without orders gets an empty list.
  if (!rows) return refused("查询失败");
  nlohmann::json orders = nlohmann::json::array();
  for (const auto& r : *rows) {
    // Columns are read by their place in the SELECT, so a change there must be carried into these
    // indexes.
    const bool paid = integerOf(r[6]) != 0;
    orders.push_back({{"agentId", integerOf(r[0])},
                      {"amout", realOf(r[1])},
                      {"count", integerOf(r[2])},
                      {"couponConfigId", integerOf(r[3])},
                      {"couponConfigName", "赠险卡"},
                      {"id", integerOf(r[4])},
                      {"orderNo", textOf(r[5])},
                      {"state", paid ? "1" : "0"},
                      {"stateName", paid ? "已支付" : "待支付"},
                      {"submitTime", relativeDayText(textOf(r[7]))}});
  }
  return accepted({{"orderList", orders}});
}

}  // namespace agentsim
