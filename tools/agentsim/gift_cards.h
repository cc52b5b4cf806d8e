#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

struct ServiceCall;

// The gift-card configuration that the purchase screens order.
inline constexpr int64_t kGiftCardConfigId = 10004;

// Seed step: the agents' coupon kinds ("5017", "5018"), their hand-outs
// ("5028", "5029") and their gift-card orders ("5032", "5033", the payment
// page).
bool seedGiftCards(SimDatabase& db);

// Seed step: each hand-out names the coupon kind it was given from; the
// demo hand-outs and orders are dated from the server's clock.
bool seedHandOutKinds(SimDatabase& db);
// Seed step: the demo hand-outs' times follow the server's clock.
bool seedClockDatedHandOuts(SimDatabase& db);
// Seed step: every hand-out runs out ninety days after it was given.
bool seedHandOutEnds(SimDatabase& db);
// How many hand-outs of the agent's kind there are: what the wallet shows
// as given.
// No value when they cannot be read.
std::optional<int64_t> handOutsGiven(SimDatabase& db, int64_t agentId,
                                     const std::string& agentCouponId);
// How many of the agent's kind are left to give: its stock less its
// hand-outs (0 for a kind the agent does not hold); no value when the stock
// or the hand-outs cannot be read.
std::optional<int64_t> couponsLeft(SimDatabase& db, int64_t agentId,
                                   const std::string& agentCouponId);

// The page a paged request asks for: "pageNo" read as an integer, 1 when
// missing or below 1.
int64_t requestedPage(const ServiceCall& call);

// A numeric column's value as a double (0 for text or null).
double realOf(const SqlValue& value);

// Milliseconds since 1970 now, on the server's clock.
int64_t nowMillis();

// The answer of "5029" (activated) or "5028" (not activated).
nlohmann::json handOutsAnswer(SimDatabase& db, const ServiceCall& call, bool activated);

// A gift-card order of the agent; no value for an unknown order or one of
// another agent.
struct GiftOrder {
  int64_t orderId = 0;
  int64_t agentId = 0;
  double amount = 0;
  int64_t count = 0;
  std::string orderNo;
  bool paid = false;
};
std::optional<GiftOrder> findGiftOrder(SimDatabase& db, int64_t orderId, int64_t agentId);
bool markGiftOrderPaid(SimDatabase& db, int64_t orderId);

}  // namespace agentsim
