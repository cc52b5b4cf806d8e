#include "gift_cards.h"
#include "services/services.h"

namespace agentsim {

// "5017": the signed-in agent's coupon kinds, grouped by type ("01" gifted
// insurance, "02" discount cards, "03" vouchers). Both counts are read from
// the hand-outs: given, the kind's hand-outs; left, the kind's whole stock
// less them. The wallet, the hand-out records and a gift agree by making.
nlohmann::json agentCoupons(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto rows = db.query(
      "SELECT coupon_type, agent_coupon_id, coupon_name FROM agent_coupons"
      " WHERE agent_id = ? ORDER BY coupon_type, agent_coupon_id",
      {agent->agentId});
  if (!rows) return refused("查询失败");
  nlohmann::json groups = nlohmann::json::array();
  for (const auto& r : *rows) {
    const std::string type = textOf(r[0]);
    const auto left = couponsLeft(db, agent->agentId, textOf(r[1]));
    const auto given = handOutsGiven(db, agent->agentId, textOf(r[1]));
    if (!left || !given) return refused(kReadFailed);
    if (groups.empty() || groups.back()["couponType"] != type)
      groups.push_back({{"couponType", type}, {"couponGroup", nlohmann::json::array()}});
    groups.back()["couponGroup"].push_back({{"agentCouponId", textOf(r[1])},
                                            {"couponName", textOf(r[2])},
                                            {"count", std::to_string(*left)},
                                            {"sentCount", std::to_string(*given)}});
  }
  return accepted({{"couponGroups", groups}});
}

}  // namespace agentsim
