#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// The demo agents' coupons ("gift_form_coupons"): each agent coupon id belongs
// to one agent and can be given once.
bool seedAgentCoupons(SimDatabase& db);

// Marks the agent's unused coupon as given to the person; the coupon's
// name, or no value when the coupon is unknown, another agent's or given.
std::optional<std::string> giveCoupon(SimDatabase& db, int64_t agentId, int64_t agentCouponId,
                                      const std::string& name, const std::string& telephone);

}  // namespace agentsim
